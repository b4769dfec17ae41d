/*
 * Plays one 360-degree turn by rotating the same loaded pixmap afresh for each animation value, so
 * smoothing losses do not build up from frame to frame.
 */
#include "app/controls/SpinOnce.h"

#include <QPixmap>
#include <QTransform>
#include <QVariantAnimation>

void spinOnce(QObject *owner, const QString &image, const std::function<void(const QIcon &)> &show)
{
    const QPixmap pixmap(QStringLiteral(":/images/%1.png").arg(image));
    if (pixmap.isNull())
        return;
    auto *turn = new QVariantAnimation(owner);
    turn->setStartValue(0.0);
    turn->setEndValue(-360.0);
    turn->setDuration(250);
    QObject::connect(
        turn, &QVariantAnimation::valueChanged, owner, [pixmap, show](const QVariant &v) {
            QTransform t;
            t.rotate(v.toDouble());
            show(QIcon(pixmap.transformed(t, Qt::SmoothTransformation)));
        });
    // The animation deletes itself at the end; owner, as its parent, deletes it if destroyed
    // sooner.
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}
