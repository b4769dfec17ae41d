/*
 * Shows the selected part of a screen's still with its border and handles, and places the
 * magnifier, tool bar and size tip around it. The selection rectangle drives everything:
 * setDrawingRect() repaints and moves a visible tool bar along. The magnifier gives way while the
 * tool bar or tip is up. setUpPickView() and setupTool() create the child widgets, and the show
 * and hide methods tolerate their absence.
 */
#include "screenshot/SnipView.h"

#include "screenshot/ScreenPickerView.h"
#include "screenshot/SimpleLabelView.h"
#include "screenshot/SnipManager.h"
#include "screenshot/ToolContainer.h"
#include "screenshot/model/SnipGeometry.h"

#include <QPainter>

namespace {
const QColor kAccent(248, 84, 21);
}

SnipView::SnipView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // go unnoticed.
    setMouseTracking(true);
}

void SnipView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void SnipView::setDrawingRect(const QRectF &rect)
{
    m_drawingRect = rect;
    if (m_toolContainer && !m_toolContainer->isHidden())
        showToolkit();
    update();
}

void SnipView::setUpPickView()
{
    // Taken from the current size, so the view must have its geometry before this is called.
    m_maxScreenX = width();
    m_maxScreenY = height();
    m_pickView = new ScreenPickerView(this);
    m_pickView->move(0, 0);
    m_pickView->show();
}

void SnipView::setupTool()
{
    // The widgets are made once; later calls only hide them again.
    if (!m_toolContainer) {
        m_toolContainer = new ToolContainer(this);
        m_tipView = new SimpleLabelView(this);
        m_tipView->resize(100, 25);
    }
    hideToolkit();
    hideTip();
}

void SnipView::showToolkit()
{
    if (!m_toolContainer)
        return;
    const QRect frame = SnipGeometry::toolBarFrame(m_drawingRect, rect()).toRect();
    if (m_toolContainer->geometry() != frame)
        m_toolContainer->setGeometry(frame);
    m_toolContainer->show();
    m_toolContainer->raise();
    if (m_pickView)
        m_pickView->hide();
}

void SnipView::hideToolkit()
{
    if (m_toolContainer)
        m_toolContainer->hide();
    if (m_pickView)
        m_pickView->show();
}

void SnipView::showTip(const QPointF &m, const QRectF &windowFrame)
{
    if (!m_tipView)
        return;
    m_tipView->setGeometry(SnipGeometry::tipFrame(m, windowFrame).toRect());
    // The text comes from the current selection, so setDrawingRect() has to come before showTip()
    // for the tip to match.
    m_tipView->setText(SnipGeometry::sizeTipText(m_drawingRect, rect()));
    m_tipView->show();
    m_tipView->raise();
    if (m_pickView)
        m_pickView->hide();
}

void SnipView::hideTip()
{
    if (m_tipView)
        m_tipView->hide();
    // Once the selection is fixed the tool bar stands in the magnifier's place.
    if (m_pickView && !(m_toolContainer && !m_toolContainer->isHidden()))
        m_pickView->show();
}

QRectF SnipView::pointRect(int index, const QRectF &rect)
{
    return SnipGeometry::pointRect(index, rect);
}

void SnipView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    // A selection reaching past the view is cut to it; one wholly outside paints nothing.
    const QRectF r = m_drawingRect.intersected(rect());
    if (r.isEmpty())
        return;
    const qreal dpr = m_image.devicePixelRatio();
    // The still is in device pixels: at a ratio of 2, a selection at 10, 20 sized 100 x 50 reads
    // from 20, 40 sized 200 x 100.
    const QRectF source(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    p.drawImage(r, m_image, source);
    p.setPen(QPen(kAccent, 1));
    // Drawn 1 short on the right and bottom, since the outline would otherwise fall just outside
    // the selection.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The eight handles appear only once the selection is fixed; a change of this shared state
    // needs a repaint to show.
    if (SnipManager::sharedInstance()->captureState() == SnipFixed) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        for (int i = 0; i < 8; ++i)
            p.drawEllipse(pointRect(i, r));
    }
}
