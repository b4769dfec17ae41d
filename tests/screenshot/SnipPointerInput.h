#pragma once

// Pointer input for the overlay tests, sent straight to a view.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// A pointer move with no button held, straight to the overlay (QTest would
// warp the real pointer instead).
inline void hover(QWidget *w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// What the platform delivers for a double click: press, release, double
// click, release.
inline void doubleClick(QWidget *w, QPoint p)
{
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}
