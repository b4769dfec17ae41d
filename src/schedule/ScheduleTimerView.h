#pragma once

#include <QLabel>
#include <QString>

class AlimentTextF;

// The green badge that counts down the last half hour before a lesson and
// offers "进入课室" while the pointer is over it. It lies over the row's
// enter button, so a click on it enters too.
class ScheduleTimerView : public QLabel
{
    Q_OBJECT
public:
    explicit ScheduleTimerView(QWidget *parent = nullptr);

    bool isEntered = false;
    QString fullTimeStr;
    AlimentTextF *newFullTimeLabel();

    void updateCountdown(qint64 seconds);
    void mouseEntered();
    void mouseExited();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AlimentTextF *m_label = nullptr;
    bool m_pressed = false;
};
