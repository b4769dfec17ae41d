/*
 * Computes window frames, answer-sheet layout and answer text from plain numbers and strings,
 * keeping no state. Window clamping and typed page numbers are passed on to PageWindowRules.
 */
#include "homework/model/HomeworkGeometry.h"

#include "courseware/model/PageWindowRules.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace HomeworkGeometry {

QSizeF windowSize(double areaWidth, QSizeF configured)
{
    // Height scales by the width's factor too, which keeps the proportions: in an area 640 wide,
    // 800 x 600 becomes 400 x 300.
    const double k = areaWidth / 1280.0;
    return QSizeF(configured.width() * k, configured.height() * k);
}

QRectF clampFrame(const QRectF &frame, QSizeF area)
{
    // The document windows' rule.
    return PageWindowRules::clampedFrame(
        frame.x(), frame.y(), frame.width(), frame.height(), QRectF(QPointF(), area));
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
        // QSizeF compares approximately, so a size that differs only by rounding leaves `current`
        // untouched.
        if (asked != current)
            size = asked;
    }
    return QRectF(
        x * areaWidth / 100.0, std::max(0.0, y) * areaWidth / 100.0, size.width(), size.height());
}

int sheetContentHeight(int count)
{
    // The product is taken before the division: 20 entries give 1000 / 8 + 50 = 175.
    return std::max(0, count) * 50 / 8 + 50;
}

QRectF sheetButtonFrame(int index, double width)
{
    // Eight 40-point buttons take 320, and the rest is split into seven gaps. At width 390 the gap
    // is 10, so index 9 (column 1, row 1) sits at x 50, y 60.
    const int c = index % 8;
    const int r = index / 8;
    return QRectF((width - 320) / 7 * c + 40 * c, 10 + 50 * r, 40, 40);
}

std::optional<qint64> typedPage(const QString &text, qint64 allPageNum)
{
    return PageWindowRules::clampedTypedPage(text, allPageNum);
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
    // Sorting makes the text independent of the order of choosing: B, A, B gives "A#B".
    std::sort(unique.begin(), unique.end());
    return unique.join(QLatin1Char('#'));
}

} // namespace HomeworkGeometry
