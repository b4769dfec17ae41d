#pragma once

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

// The cup that flies over the classroom when a trophy is given or taken: an
// animated picture moved in one or two legs of 1.5 seconds, then put at its
// final rectangle and gone. The caller gives it its picture and parent and
// places it above everything (LayerStack's dialog layer).
//
// Main thread.
class GifImageView : public QLabel
{
    Q_OBJECT
public:
    explicit GifImageView(const QRect &frame, QWidget *parent = nullptr);

    QRectF theFinalRect;
    qint64 newsestNum = 0; // the count the flight shows

    // The picture of the resource ":/gifs/<name>", playing at its own timing.
    void setGif(const QString &name);
    QMovie *movie() const { return m_movie; }
    // First to firstTarget, then to secondTarget when there is one, then to
    // finalRect and away.
    void animate(const std::optional<QRectF> &secondTarget, const QRectF &firstTarget,
        const QRectF &finalRect);

    // Tests shorten the legs.
    static void setLegDurationForTesting(int ms);

Q_SIGNALS:
    void finished();

private:
    void runLeg(const QRectF &target, std::function<void()> then);
    void finish();

    QPointer<QMovie> m_movie;
};
