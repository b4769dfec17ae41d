#pragma once

#include "screenshot/SnipSources.h"
#include "screenshot/model/SnipGeometry.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QScreen;
class QWidget;
class SnipWindowController;

// The screenshot tool's shared state: whether a capture runs, one controller
// per screen, the window list taken at the start, the interaction state and
// the caller's result handler. Every capture that starts gets exactly one
// answer, on the main thread: the picture, or a null image when cancelled.
// Main thread.
class SnipManager : public QObject
{
    Q_OBJECT

public:
    using ImageBlock = std::function<void(const QImage &)>;

    static SnipManager *sharedInstance();

    // Starts a capture over every screen. The given windows are hidden while
    // it runs (and left out of the window list) and shown again before the
    // answer. The handler is held for this capture only and is not called
    // once `caller` is gone. While a capture runs, a start is refused and
    // its handler answered with a null image at once.
    void startCaptureWithHiddenWindows(
        const QList<QWidget *> &hiddenWindows, QObject *caller, ImageBlock imageBlock);
    void startCapture(QObject *caller, ImageBlock imageBlock);
    // Ends the running capture; a null image means cancelled. Nothing
    // happens when no capture runs.
    void endCapture(const QImage &image);
    // A screen came, went or changed: the running capture ends with nothing.
    void screenChanged();

    bool isWorking() const { return m_isWorking; }
    int captureState() const { return m_captureState; }
    void setCaptureState(int state) { m_captureState = state; }
    QList<SnipWindowInfo> arrayRect() const { return m_arrayRect; }
    QList<SnipWindowController *> windowControllerArray() const;

    SnipStillSource *stillSource() const { return m_stillSource.get(); }
    // Replaces the providers (the tests' fakes); null restores the real ones.
    void setSources(
        std::unique_ptr<SnipWindowListSource> windowList, std::unique_ptr<SnipStillSource> still);

    // How long the display server gets to take hidden windows off the
    // screen before the stills are read.
    static constexpr int kUnmapDelayMs = 250;

signals:
    // A hover pass on context's screen; holdsPointer: that screen has the pointer.
    void mouseLocationChanged(SnipWindowController *context, const QPointF &m, bool holdsPointer);
    // The overlays of a capture are up.
    void captureShown();

private:
    SnipManager();
    void watchScreen(QScreen *screen);
    void openOverlays(quint64 generation);
    void restoreHiddenWindows();

    bool m_isWorking = false;
    int m_captureState = SnipHovering;
    quint64 m_generation = 0;
    QList<QPointer<SnipWindowController>> m_windowControllerArray;
    QList<SnipWindowInfo> m_arrayRect;
    QList<QPointer<QWidget>> m_hiddenWindows;
    QList<quint64> m_hiddenNumbers;
    ImageBlock m_imageBlock;
    QPointer<QObject> m_caller;
    bool m_callerGuarded = false;
    std::unique_ptr<SnipWindowListSource> m_windowListSource;
    std::unique_ptr<SnipStillSource> m_stillSource;
};
