#include "homework/model/HomeworkGeometry.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace HomeworkGeometry {

QSizeF windowSize(double areaWidth, QSizeF configured)
{
    const double k = areaWidth / 1280.0;
    return QSizeF(configured.width() * k, configured.height() * k);
}

QRectF clampFrame(const QRectF &frame, QSizeF area)
{
    double x = frame.x();
    double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    if (x <= 20 - w)
        x = 20 - w;
    else if (x > area.width() - w / 2)
        x = area.width() - w / 2;
    if (y < 0)
        y = 0;
    else if (y > area.height() - h / 2)
        y = area.height() - h / 2;
    return QRectF(x, y, w, h);
}

std::optional<QRectF> placeFromPercent(
    double x, double y, double w, double h, double areaWidth, QSizeF current)
{
    for (const double v : {x, y, w, h, areaWidth}) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    if (!(areaWidth > 0))
        return std::nullopt;
    QSizeF size = current;
    if (w > 0 && h > 0) {
        const QSizeF asked(w * areaWidth / 100.0, h * areaWidth / 100.0);
        if (asked != current)
            size = asked;
    }
    return QRectF(
        x * areaWidth / 100.0, std::max(0.0, y) * areaWidth / 100.0, size.width(), size.height());
}

int sheetContentHeight(int count)
{
    return std::max(0, count) * 50 / 8 + 50;
}

QRectF sheetButtonFrame(int index, double width)
{
    const int c = index % 8;
    const int r = index / 8;
    return QRectF((width - 320) / 7 * c + 40 * c, 10 + 50 * r, 40, 40);
}

std::optional<qint64> typedPage(const QString &text, qint64 allPageNum)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    if (n >= allPageNum)
        return allPageNum - 1;
    if (n <= 0)
        return 0;
    return n - 1;
}

QString answerText(const QStringList &chosen)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &c : chosen) {
        if (!seen.contains(c)) {
            seen.insert(c);
            unique.append(c);
        }
    }
    std::sort(unique.begin(), unique.end());
    return unique.join(QLatin1Char('#'));
}

} // namespace HomeworkGeometry
