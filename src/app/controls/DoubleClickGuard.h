#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// One click, one action: the second press of a double click goes to
// whatever is under the pointer, and when the first click closed or hid
// what it pressed, that is a window the teacher never aimed at (the one
// stacked beneath). Such a second press is dropped. A double click on what
// stays is delivered as ever.
//
// Main thread.
class DoubleClickGuard : public QObject
{
    Q_OBJECT
public:
    // Watches the application's mouse presses from now on; once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    QPointer<QWidget> m_pressed; // the first receiver of the last press
    quint64 m_pressTime = 0;
    quint64 m_doubleTime = 0;
};
