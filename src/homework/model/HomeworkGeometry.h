#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// The homework window's geometry and the numbers of its bars and sheets, in
// points with the origin at the top left.
//
// Any thread (pure functions).
namespace HomeworkGeometry {

// A new window: the configured size scaled by area width / 1280.
QSizeF windowSize(double areaWidth, QSizeF configured);

// A frame kept inside an area of `area`: at least 20 points visible at the
// left, at least half inside at the right and the bottom, not above the top.
QRectF clampFrame(const QRectF &frame, QSizeF area);

// Where a window goes for x, y, w, h in percent of the area's width (all
// four, the vertical ones too); a negative y is 0. w and h count only when
// both are above 0 and give another size; otherwise `current` stays.
// Nothing for a non-finite value or an area without width. Not clamped.
std::optional<QRectF> placeFromPercent(
    double x, double y, double w, double h, double areaWidth, QSizeF current);

// The answer-sheet summary: a content height of n * 50 / 8 (integer
// division) + 50 and eight 40-point buttons a row spread across `width`.
int sheetContentHeight(int count);
QRectF sheetButtonFrame(int index, double width);

// The page (from 0) that a typed page number stands for among `allPageNum`
// pages: nothing for an empty text or one that is no whole number.
std::optional<qint64> typedPage(const QString &text, qint64 allPageNum);

// A lecture answer: the chosen options once each, sorted, joined by "#".
QString answerText(const QStringList &chosen);

} // namespace HomeworkGeometry
