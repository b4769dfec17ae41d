#pragma once

#include "app/shell/ClassroomWindowHandle.h"
#include "panels/LiveRoomWindow.h"

#include <QObject>
#include <QPointer>

class LiveRoomVC;

// The classroom window's controller: builds the window on the screen it
// opens on, lays the board out for the screen the window is on,
// shows the classroom controller as its content and decides whether the
// window may close (a running screen share stops first; inside the lesson's
// planned time the teacher confirms). Every way of closing ends in the
// controller's closeWindow. It lives as long as its window.
//
// Main thread.
class LiveRoomWC : public ClassroomWindowHandle, public LiveRoomWindowDelegate
{
    Q_OBJECT
public:
    LiveRoomWC();
    ~LiveRoomWC() override;

    bool shouldClose = true;

    // The window, built on first use.
    LiveRoomWindow *window();
    LiveRoomVC *relateContentVC() const { return m_relateContentVC; }
    // Takes the controller (owned from now on) and shows its view.
    void setRelateContentVC(LiveRoomVC *vc);

    // The media code shows the close button again after the device test.
    void setCloseButtonHidden(bool hidden);
    void setMiniaturizeButtonHidden(bool hidden);
    void startWindowDrag();

    // ClassroomWindowHandle: the window once built, without building it.
    QWidget *classroomWindow() const override { return m_window; }

    // LiveRoomWindowDelegate.
    bool windowShouldClose() override;
    void windowWillClose() override;
    // The board, the window's limits and the classroom's views are laid out
    // for the new screen.
    void windowDidChangeScreen() override;

    // Asks before leaving inside the lesson's planned time; a second close
    // request brings the same reminder back.
    void showLeaveReminder(LiveRoomVC &vc);
    // The teacher's answer to the leave reminder.
    void leaveDecision(bool leave);

private:
    void loadWindow();
    void windowDidLoad();

    QPointer<LiveRoomWindow> m_window;
    QPointer<LiveRoomVC> m_relateContentVC;
};
