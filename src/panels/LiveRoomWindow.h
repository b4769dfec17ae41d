#pragma once

#include "app/controls/FillingContent.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QScreen;

// What the classroom window asks of its controller.
class LiveRoomWindowDelegate
{
public:
    virtual ~LiveRoomWindowDelegate() = default;
    virtual bool windowShouldClose() = 0;
    virtual void windowWillClose() = 0;
    // The window now lies on another screen.
    virtual void windowDidChangeScreen() { }
};

// The classroom window: frameless, as high as the visible screen, with its
// own close and minimise controls in the left 80 points of the header and
// dragged by the header. Its frame is kept under "LiveRoom", so it reopens
// where the teacher left it. Its size limits come from the screen it is on
// and follow it to another screen. It registers as the classroom window and
// is destroyed when closed.
//
// Main thread.
class LiveRoomWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LiveRoomWindow(const QRect &contentRect = QRect(0, 0, 1200, 680));

    LiveRoomWindowDelegate *delegate = nullptr;

    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content.get(); }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *miniaturizeButton() const { return m_miniButton; }
    // Moves the window with the pointer (a press on the header).
    void startHeaderDrag();
    // The screen the window is on: the one its frame lies on.
    QScreen *screenOfWindow() const;
    // Takes the size limits of the screen the window is on and keeps the
    // window inside that screen's visible area.
    void applyScreenLimits();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void configure();
    // Lays the window out for the screen its frame went to.
    void screenChanged();

    FillingContent m_content {this, FillingContent::Previous::Delete};
    QWidget *m_controls;
    QPushButton *m_closeButton;
    QPushButton *m_miniButton;
    QPointer<QScreen> m_limitsScreen; // whose size limits the window has
};

class RosterWC;

// The auxiliary windows the classroom's tool bar opens, kept for the run so
// that a second click shows the same window.
class AllWindowManager
{
public:
    static AllWindowManager &shared();
    QPointer<QWidget> classRoomCloudFileWc;
    QPointer<RosterWC> rosterWC;
    QPointer<QWidget> stickerWC;

private:
    AllWindowManager() = default;
};
