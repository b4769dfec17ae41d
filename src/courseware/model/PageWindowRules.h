#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

// The arithmetic of a page document window and its page bar, kept apart from
// the widgets so that it can be checked alone.
namespace PageWindowRules {

// A received placement (x, y, w, h in percent of the area's width; w = h = 0
// for a move) on a window of currentSize whose kind may not be smaller than
// minSize. None when the message is unusable (a value not finite). Sizes
// are kept within (0, 100] % of the area and at least the kind's minimum;
// the position keeps 20 points visible on the left and half of the window
// inside on the right and at the bottom.
struct Placement
{
    QRectF frame;
    bool resized = false; // the content needs to fit the new size
};
std::optional<Placement> remoteFrame(double x, double y, double w, double h, const QRectF &area,
    const QSizeF &currentSize, const QSizeF &minSize);

// The clamped frame for a wanted one, in the area's points.
QRectF clampedFrame(double x, double y, double w, double h, const QRectF &area);

// The page the page field names while the teacher types (0-based): none for
// an empty or non-numeric text, or when the document has no pages.
std::optional<int> typedPage(const QString &text, int allPageNum);

// The page (from 0) a typed whole number stands for among `allPageNum`
// pages, kept to the last page and to the first (in that order); none for
// an empty text or one that is no whole number.
std::optional<qint64> clampedTypedPage(const QString &text, qint64 allPageNum);

// Page numbers of a control message go into signed 32-bit fields: values of
// 2^31 or more are refused.
bool acceptsPageNumber(quint64 value);

// The scroll base's height and the image's height for a page image of
// imageSize shown at canvasWidth in a canvas canvasHeight high; none for an
// image without area.
struct PageFit
{
    double scrollBaseHeight = 0;
    double imageHeight = 0;
};
std::optional<PageFit> pageFit(const QSizeF &imageSize, double canvasWidth, double canvasHeight);

} // namespace PageWindowRules
