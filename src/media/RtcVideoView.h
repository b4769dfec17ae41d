#pragma once

#include "platform/rtc/RtcVideoSink.h"

#include <QWidget>

// Shows the frames an engine writes into its sink: the newest frame, scaled
// to fill the view (cropped, never stretched), mirrored on request. Nothing
// is painted before the first frame or after the stream stopped, so what lies
// beneath (the tile's camera-off picture) shows. Repaints once per new frame,
// only while visible.
//
// Main thread.
class RtcVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit RtcVideoView(QWidget *parent = nullptr);
    ~RtcVideoView() override;

    const RtcVideoSinkPtr &sink() const { return m_sink; }
    bool hasFrame() const { return !m_frame.isNull(); }
    QImage currentFrame() const { return m_frame; }
    quint64 paintedFrames() const { return m_painted; }

    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_mirrored; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void frameArrived();

    RtcVideoSinkPtr m_sink;
    QImage m_frame;
    bool m_mirrored = false;
    quint64 m_painted = 0;
};
