#pragma once

#include <QImage>
#include <QMutex>
#include <atomic>
#include <functional>
#include <memory>

// Where an engine delivers the decoded frames of one stream. The engine
// writes the latest frame from its own threads; the view that owns the sink
// is told once per frame it has not read yet (a frame arriving before the
// view painted the last one replaces it, so a slow view never queues frames).
//
// Any thread.
class RtcVideoSink
{
public:
    // Called on the pushing thread when a frame is waiting and none was
    // waiting before; the view hops to the main thread from there.
    void setFrameReady(std::function<void()> fn);

    void pushFrame(const QImage &frame);
    // The newest frame; marks it read.
    QImage takeFrame();
    QImage latestFrame() const;
    quint64 frameCount() const { return m_count.load(); }
    // Forgets the frame (the stream stopped).
    void clear();

    // The size the view paints at, so a producer can scale to it.
    void setWantedSize(const QSize &size);
    QSize wantedSize() const;

private:
    mutable QMutex m_mutex;
    QImage m_frame;
    QSize m_wanted;
    std::function<void()> m_frameReady;
    std::atomic<bool> m_pending {false};
    std::atomic<quint64> m_count {0};
};

using RtcVideoSinkPtr = std::shared_ptr<RtcVideoSink>;
