/*
 * Chooses between a see-through window and an opaque one cut by a mask. Where compositing is
 * available, apply only sets the translucency attribute. Elsewhere it attaches a WindowShaper, a
 * child object that filters the window's events and sets the mask again on each show and resize.
 * Later calls find that child by its object name, so no separate table of windows is kept.
 */
#include "app/helpers/WindowTranslucency.h"

#include "platform/display/DisplayCompositor.h"

#include <QEvent>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace {

std::function<bool()> &probe()
{
    static std::function<bool()> p;
    return p;
}

const char *const kShaperName = "taliroWindowShaper";

// Keeps an opaque window cut to its shape.
class WindowShaper : public QObject
{
public:
    WindowShaper(QWidget *window, std::function<QRegion()> shape)
        : QObject(window)
        , m_window(window)
        , m_shape(std::move(shape))
    {
        // The class has no Q_OBJECT, so a search by type would match any QObject child; the name
        // is what singles out the shaper.
        setObjectName(QLatin1String(kShaperName));
        window->installEventFilter(this);
    }

    void apply()
    {
        if (!m_window)
            return;
        const QRegion region = m_shape ? m_shape() : QRegion(m_window->rect());
        // An empty mask would mean no mask at all: the whole window.
        if (region.isEmpty())
            m_window->clearMask();
        else
            m_window->setMask(region);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window
            && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            apply();
        // The event is only observed; returning true would keep it from the window.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<QRegion()> m_shape;
};

WindowShaper *shaperOf(const QWidget *window)
{
    return window
        ? window->findChild<WindowShaper *>(QLatin1String(kShaperName), Qt::FindDirectChildrenOnly)
        : nullptr;
}

} // namespace

bool WindowTranslucency::available()
{
    // An empty std::function tests false, which is how a null probe gives way to the compositor's
    // answer.
    return probe() ? probe()() : DisplayCompositor::isRunning();
}

void WindowTranslucency::setProbeForTesting(std::function<bool()> p)
{
    probe() = std::move(p);
}

bool WindowTranslucency::apply(QWidget *window, std::function<QRegion()> shape)
{
    if (!window)
        return false;
    if (available()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return true;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    // Two shapers would both set the mask on each event, so the earlier one goes first, along with
    // its shape function.
    if (WindowShaper *old = shaperOf(window))
        delete old;
    auto *shaper = new WindowShaper(window, std::move(shape));
    shaper->apply();
    return false;
}

void WindowTranslucency::reshape(QWidget *window)
{
    if (WindowShaper *shaper = shaperOf(window))
        shaper->apply();
}

bool WindowTranslucency::isTranslucent(const QWidget *window)
{
    return window && window->testAttribute(Qt::WA_TranslucentBackground);
}

QRegion WindowTranslucency::roundedRegion(const QRect &rect, qreal radius)
{
    // An empty region makes the shaper clear the mask, leaving the window whole.
    if (rect.isEmpty())
        return QRegion();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}
