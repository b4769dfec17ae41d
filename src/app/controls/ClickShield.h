#pragma once

#include <QWidget>

// A view that keeps the mouse to itself: presses, releases, moves and double
// clicks on it (and, unless turned off, the wheel) stop here instead of
// reaching the views under or around it. Veils, notices and overlays derive
// from it or lay one over what they cover.
class ClickShield : public QWidget
{
    Q_OBJECT
public:
    explicit ClickShield(QWidget *parent = nullptr);

    // A small box may let the wheel through so a list behind it still scrolls.
    void setSwallowsWheel(bool swallows) { m_swallowsWheel = swallows; }
    bool swallowsWheel() const { return m_swallowsWheel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_swallowsWheel = true;
};
