#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <functional>
#include <optional>

class QWidget;

// A window moved by a drag on one of its areas, as by a title bar: the
// window manager's move starts once the pointer has gone the platform's drag
// distance with the left button held since a press on the area. Started on
// the press itself, a press released before the window manager took over
// left the window following a pointer whose button was up.
//
// Main thread.
class WindowMoveDrag : public QObject
{
    Q_OBJECT
public:
    // What starts the move, given the press's place in the area.
    using Start = std::function<void(QPoint pressPos)>;

    // Watches the presses that reach `area` (those its children pass on)
    // and lives as its child. Without `start`, the window holding the area
    // is moved.
    static WindowMoveDrag *install(QWidget *area, Start start = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowMoveDrag(QWidget *area, Start start);

    QWidget *m_area;
    Start m_start;
    std::optional<QPointF> m_pressAt; // global, while the button is held
    QPoint m_pressPos; // in the area
};
