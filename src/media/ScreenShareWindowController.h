#pragma once

#include "media/FullScreenShareWindow.h"
#include "media/ScreenShareVC.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>

class FullScreenShareWindow;
class QScreen;

class ScreenShareWindowControllerDelegate
{
public:
    virtual ~ScreenShareWindowControllerDelegate() = default;
    // The window's frame (screen coordinates, top-left origin, points).
    virtual void updateScreenShareArea(const QRect &frame) = 0;
    virtual void startScreenShareCapture() = 0;
    virtual void stopScreenShare() = 0;
};

// The share-area window's controller: makes the window, reports its frame
// once per half second of quiet, trims it and asks for the capture when the
// panel starts, and asks to end the share when the panel closes.
//
// Main thread.
class ScreenShareWindowController : public QObject, public ScreenShareVCDelegate
{
    Q_OBJECT
public:
    explicit ScreenShareWindowController(QObject *parent = nullptr);
    ~ScreenShareWindowController() override;

    ScreenShareWindowControllerDelegate *screenWindowDelegate = nullptr;
    QPointer<ScreenShareVC> relateContentVC;

    // Made on first use (closing every other share window first).
    FullScreenShareWindow *window();
    bool hasWindow() const { return m_window != nullptr; }
    void setUpContent();
    // Front, key, visible.
    void showWindow();
    void close();

    void sendResizeMsg();
    void closeShare() override;
    void eraseShadow() override;

    // The debounce of frame reports.
    static void setReportDelayForTesting(int ms);
    static int reportDelayMs();

    // The captured area of a share window's frame: the title strip (30) and
    // the bottom 10 left out, in the pixels of the screen the window is on
    // (relative to that screen's top-left).
    static QRectF captureRect(const QRect &frame, const QRect &screenGeometry, qreal pixelRatio);
    static QRectF captureRect(const QRect &frame, const QScreen *screen);
    // The screen that holds most of the frame (the main one when none does).
    static QScreen *screenOf(const QRect &frame);

private:
    void loadWindow();
    void frameChanged();

    QPointer<FullScreenShareWindow> m_window;
};
