/*
 * Sizes chosen views to the whole frame when they are added and again on each resize.
 */
#include "courseware/WebContentBaseView.h"

#include <QResizeEvent>

WebContentBaseView::WebContentBaseView(QWidget *parent)
    : BaseWindowView(parent)
{
}

void WebContentBaseView::fill(QWidget *view)
{
    if (!view)
        return;
    // Held weakly: a view deleted elsewhere leaves a null entry that resizing skips.
    m_filled.append(view);
    view->setGeometry(rect());
}

void WebContentBaseView::resizeEvent(QResizeEvent *event)
{
    BaseWindowView::resizeEvent(event);
    for (const QPointer<QWidget> &view : std::as_const(m_filled))
        if (view)
            view->setGeometry(rect());
}
