#pragma once

#include <QString>

class QWidget;

// A homework window as the classroom sees it.
class HomeworkWindowHandle
{
public:
    virtual ~HomeworkWindowHandle() = default;
    // The homework key, which is also the window id.
    virtual QString homeworkCid() const = 0;
    // Its floating view in the classroom.
    virtual QWidget *homeworkView() = 0;
};

// The classroom's side of a homework window: moving, maximising and closing
// it travel as window controls, and a final submission reloads the lesson's
// homework data.
class HomeWorkControlDelegate
{
public:
    virtual ~HomeWorkControlDelegate() = default;
    // x and y in percent of the classroom area's width.
    virtual void moveHomeworkWindow(HomeworkWindowHandle &window, double x, double y) = 0;
    virtual void toggleHomeworkWindowSize(bool maximised, HomeworkWindowHandle &window) = 0;
    virtual void closeHomeworkWindow(HomeworkWindowHandle &window) = 0;
    virtual void homeworkFinalSubmitted() = 0;
};
