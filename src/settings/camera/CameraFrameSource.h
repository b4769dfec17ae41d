#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QObject>

#include <atomic>

// A local camera as the avatar editor uses it: started and stopped on the
// main thread, frames delivered from the device's own thread. The source
// keeps the latest frame for painting and, at most once a second, a still
// for the shot; both are handed over under a lock.
//
// A start may take a while (the device opens off the main thread); a stop
// that comes before it finished wins: the device is closed again and the
// source never reports itself started.
class CameraFrameSource : public QObject
{
    Q_OBJECT
public:
    enum class State { stopped, starting, running };

    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    // Main thread.
    void start();
    // Once this returns no frame is kept and `started` does not follow.
    void stop();
    State state() const { return m_state; }

    // Any thread.
    QImage previewFrame() const;
    // The still kept last (at most one a second); kept across stop.
    QImage stillFrame() const;

    static constexpr int kStillIntervalMs = 1000;

signals:
    // Main thread: the device opened and frames may come.
    void started();
    // Main thread, coalesced: a new preview frame is there.
    void previewChanged();

protected:
    // Opens the device without blocking the main thread and calls
    // deviceOpened(ticket) on the main thread when it did; nothing when it
    // could not (no camera: no message).
    virtual void openDevice(quint64 ticket) = 0;
    // Main thread: closes the device; no frame is delivered after it returns.
    virtual void closeDevice() = 0;

    // Main thread.
    void deviceOpened(quint64 ticket);
    // Any thread.
    void deliverFrame(const QImage &frame);

private:
    State m_state = State::stopped;
    quint64 m_ticket = 0;
    std::atomic<bool> m_accepting {false};
    std::atomic<bool> m_repaintQueued {false};
    mutable QMutex m_lock;
    QImage m_preview;
    QImage m_still;
    QElapsedTimer m_sinceStill;
};
