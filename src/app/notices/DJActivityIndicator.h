#pragma once

#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

// The spinner of the loading overlay: twelve fins around a centre, one lit in
// turn while the others fade, stepping clockwise twenty times a second.
//
// Main thread.
class DJActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit DJActivityIndicator(QWidget *parent = nullptr);

    void startAnimation();
    // Lets the fins fade out; the timer stops itself once they have.
    void stopAnimation();
    void setColor(const QColor &color);
    void setBackgroundColor(const QColor &color);

    bool isAnimating() const { return m_isAnimating; }
    void setAnimating(bool animating) { m_isAnimating = animating; }
    bool isFadingOut() const { return m_isFadingOut; }
    int position() const { return m_position; }
    const QList<QColor> &finColors() const { return m_finColors; }
    QColor foreColor() const { return m_foreColor; }
    bool timerRunning() const { return m_animationTimer.isActive(); }

    // One step of the animation (the timer's action).
    void updateFrame();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void actuallyStartAnimation();
    void actuallyStopAnimation();

    int m_position = 0;
    QList<QColor> m_finColors;
    bool m_isFadingOut = false;
    QTimer m_animationTimer;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::transparent;
    bool m_isAnimating = false;
};
