/*
 * Flies a playing GIF over its parent in one or two geometry animations and then removes it.
 * animate() chains the legs through each animation's finished signal, and finish() ends the flight
 * and deletes the label, which therefore has to be created with new.
 */
#include "panels/GifImageView.h"

#include "panels/LayerStack.h"

#include <QMovie>
#include <QPropertyAnimation>

namespace {
int legDurationMs = 1500;
}

void GifImageView::setLegDurationForTesting(int ms)
{
    legDurationMs = ms > 0 ? ms : 1500;
}

GifImageView::GifImageView(const QRect &frame, QWidget *parent)
    : QLabel(parent)
{
    setGeometry(frame);
    setScaledContents(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent)
        LayerStack::setLayer(this, LayerStack::kDialogLayer);
}

void GifImageView::setGif(const QString &name)
{
    m_movie = new QMovie(QStringLiteral(":/gifs/") + name, QByteArray(), this);
    setMovie(m_movie);
    m_movie->start();
}

void GifImageView::animate(
    const std::optional<QRectF> &secondTarget, const QRectF &firstTarget, const QRectF &finalRect)
{
    theFinalRect = finalRect;
    runLeg(firstTarget, [this, secondTarget] {
        if (secondTarget)
            runLeg(*secondTarget, [this] { finish(); });
        else
            finish();
    });
}

void GifImageView::runLeg(const QRectF &target, std::function<void()> then)
{
    auto *leg = new QPropertyAnimation(this, "geometry", this);
    leg->setDuration(legDurationMs);
    // Starting from the current geometry makes the second leg continue where the first one ended.
    leg->setStartValue(geometry());
    leg->setEndValue(target.toRect());
    connect(leg, &QPropertyAnimation::finished, this, std::move(then));
    leg->start(QAbstractAnimation::DeleteWhenStopped);
}

void GifImageView::finish()
{
    setGeometry(theFinalRect.toRect());
    if (m_movie)
        m_movie->stop();
    hide();
    // Detached before the signal, so handlers of finished() no longer find it among the parent's
    // children; deleteLater() keeps it alive until they return.
    setParent(nullptr);
    emit finished();
    deleteLater();
}
