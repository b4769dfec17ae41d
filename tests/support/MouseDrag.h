#pragma once

// A left-button drag on a widget, as the pointer gives it: a press at
// `from`, one move and the release at `to` (both in the widget's points).

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

inline void mouseDrag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)),
        Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}
