#pragma once

#include <QObject>

class QWidget;

// What the shell knows of the open classroom's window controller: the
// classroom derives its controller from this, so the shared state can hold
// it without this library linking the classroom.
//
// Main thread.
class ClassroomWindowHandle : public QObject
{
    Q_OBJECT

public:
    ~ClassroomWindowHandle() override;

    // The classroom's top-level window, or null before it is made.
    virtual QWidget *classroomWindow() const = 0;

protected:
    explicit ClassroomWindowHandle(QObject *parent = nullptr);
};
