#pragma once

#include <QObject>
#include <QPointer>

class RosterWindow;

// The roster window's controller: its window is made on first access, over
// the main screen's available area inset by 50 and 120 points, until the
// classroom places it.
//
// Main thread.
class RosterWC : public QObject
{
    Q_OBJECT
public:
    explicit RosterWC(QObject *parent = nullptr);
    ~RosterWC() override;
    RosterWindow *window();
    bool isWindowLoaded() const { return m_window; }
    void setContentViewController(QWidget *content);

private:
    void loadWindow();
    QPointer<RosterWindow> m_window;
};
