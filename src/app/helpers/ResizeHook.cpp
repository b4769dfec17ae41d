/*
 * Calls a layout function on each resize of a widget, through an event filter that the widget
 * owns.
 */
#include "app/helpers/ResizeHook.h"

#include <QEvent>
#include <QWidget>

namespace {

class ResizeHook : public QObject
{
public:
    ResizeHook(QObject *parent, std::function<void()> layout)
        : QObject(parent)
        , m_layout(std::move(layout))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_layout();
        // Not consumed, so the view still handles the resize itself, after layout has run.
        return false;
    }

private:
    std::function<void()> m_layout;
};

} // namespace

void onResize(QWidget *view, std::function<void()> layout)
{
    view->installEventFilter(new ResizeHook(view, std::move(layout)));
}
