#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class SnipWindowController;

// One screen's overlay: a frameless window above every other, showing the
// darkened still. It hands its mouse events to its controller and ends the
// capture on Escape.
class SnipWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SnipWindow(const QRect &screenFrame);

    void setMouseDelegate(SnipWindowController *delegate) { m_mouseDelegate = delegate; }
    SnipWindowController *mouseDelegate() const { return m_mouseDelegate; }
    void setBackgroundImage(const QImage &image);
    QImage backgroundImage() const { return m_background; }
    bool cursorChanged() const { return m_cursorChanged; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setCursorChanged(bool changed);

    QPointer<SnipWindowController> m_mouseDelegate;
    QImage m_background;
    bool m_cursorChanged = false;
};
