#pragma once

#include <QPoint>
#include <QPushButton>

// A button that also moves its window when dragged; a click still clicks.
class DragableButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DragableButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};
