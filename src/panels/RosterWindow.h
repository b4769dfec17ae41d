#pragma once

#include "app/controls/FillingContent.h"

#include <QPoint>
#include <QWidget>

// The roster's window: frameless, 472 x 312, floating above the classroom,
// moved by dragging its background. Closing only hides it; it is kept for
// the next opening.
//
// Main thread.
class RosterWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 8; // the roster card's

    explicit RosterWindow(const QRect &contentRect = QRect(0, 0, 472, 312));
    ~RosterWindow() override;
    // The content (the roster panel), filling the window.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content.get(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FillingContent m_content {this, FillingContent::Previous::Release};
    QPoint m_grab;
};
