/*
 * Keeps widgets with a positive layer above their siblings by raising them again whenever the
 * order changes. The layer is a dynamic property of the child; a LayerKeeper, which install()
 * makes a child of the host, filters events for added children and z-order changes. setLayer()
 * stores the value in any case, but reorders only if the parent has a keeper.
 */
#include "panels/LayerStack.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

const char *const kLayerProperty = "taliroLayer";

class LayerKeeper : public QObject
{
public:
    explicit LayerKeeper(QWidget *host)
        : QObject(host)
        , m_host(host)
    {
        host->installEventFilter(this);
        for (QObject *child : host->children())
            watch(child);
    }

    void restack()
    {
        // raise() sends ZOrderChange to the watched children, which leads back here through
        // eventFilter(); the flag ends that recursion.
        if (m_restacking)
            return;
        m_restacking = true;
        // Collected before raising, because raise() reorders the children list being walked.
        std::vector<QWidget *> layered;
        for (QObject *child : m_host->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && LayerStack::layer(w) > 0)
                layered.push_back(w);
        }
        // Raised from lowest to highest, so the highest ends on top; the stable sort keeps equal
        // layers in their present order.
        std::stable_sort(layered.begin(), layered.end(),
            [](QWidget *a, QWidget *b) { return LayerStack::layer(a) < LayerStack::layer(b); });
        for (QWidget *w : layered)
            w->raise();
        m_restacking = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent *>(event)->child());
            restack();
        } else if (watched != m_host && event->type() == QEvent::ZOrderChange) {
            restack();
        }
        return false;
    }

private:
    void watch(QObject *child)
    {
        if (child != this && child->isWidgetType())
            child->installEventFilter(this);
    }

    QWidget *m_host;
    bool m_restacking = false;
};

LayerKeeper *keeperOf(QWidget *host)
{
    if (!host)
        return nullptr;
    for (QObject *child : host->children())
        if (auto *keeper = dynamic_cast<LayerKeeper *>(child))
            return keeper;
    return nullptr;
}

} // namespace

namespace LayerStack {

void install(QWidget *host)
{
    if (!keeperOf(host))
        new LayerKeeper(host);
}

void setLayer(QWidget *child, double layer)
{
    child->setProperty(kLayerProperty, layer);
    restack(child->parentWidget());
}

double layer(const QWidget *child)
{
    return child->property(kLayerProperty).toDouble();
}

void restack(QWidget *host)
{
    if (LayerKeeper *keeper = keeperOf(host))
        keeper->restack();
}

} // namespace LayerStack
