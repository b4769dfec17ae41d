/*
 * Converts remote window placements, typed page numbers and page image sizes into values a page
 * document window can use. The functions keep no state, and unusable input gives an empty
 * optional. remoteFrame works out size and position in points and leaves the final limits to
 * clampedFrame, while typedPage adds a page count check to clampedTypedPage.
 */
#include "courseware/model/PageWindowRules.h"

#include "core/WindowBounds.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace PageWindowRules {

std::optional<Placement> remoteFrame(double x, double y, double w, double h, const QRectF &area,
    const QSizeF &currentSize, const QSizeF &minSize)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    if (area.width() <= 0)
        return std::nullopt;
    // One percent of the width is the unit on both axes: in an area 1600 wide, k is 16 and y = 10
    // lands at 160.
    const double k = area.width() / 100.0;
    const double X = x * k;
    const double Y = std::max(y, 0.0) * k;
    if (w <= 0 || h <= 0)
        return Placement {
            clampedFrame(X, Y, currentSize.width(), currentSize.height(), area), false};
    // At most the whole area, never below the kind's minimum.
    const double W = std::max(std::min(w, 100.0) * k, std::min(minSize.width(), area.width()));
    const double H = std::max(std::min(h, 100.0) * k, std::min(minSize.height(), 100.0 * k));
    return Placement {clampedFrame(X, Y, W, H, area), true};
}

QRectF clampedFrame(double x, double y, double w, double h, const QRectF &area)
{
    return WindowBounds::keptOnBoard(QRectF(x, y, w, h), area.size());
}

std::optional<int> typedPage(const QString &text, int allPageNum)
{
    // Without this check a typed "5" among 0 pages would come back from clampedTypedPage as page
    // -1.
    if (allPageNum < 1)
        return std::nullopt;
    const auto page = clampedTypedPage(text, allPageNum);
    if (!page)
        return std::nullopt;
    return int(*page);
}

std::optional<qint64> clampedTypedPage(const QString &text, qint64 allPageNum)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Among 10 pages, "12" gives 9, "3" gives 2 and "0" gives 0.
    if (n >= allPageNum)
        return allPageNum - 1;
    if (n <= 0)
        return 0;
    return n - 1;
}

bool acceptsPageNumber(quint64 value)
{
    return value < (quint64(1) << 31);
}

std::optional<PageFit> pageFit(const QSizeF &imageSize, double canvasWidth, double canvasHeight)
{
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    if (!(iw > 0) || !(ih > 0) || !std::isfinite(iw) || !std::isfinite(ih))
        return std::nullopt;
    PageFit fit;
    // A 1000 x 2000 image at canvas width 500 becomes 1000 high; in a canvas 1200 high the scroll
    // base is then 1200.
    const double pageHeight = canvasWidth * ih / iw;
    fit.scrollBaseHeight = pageHeight > canvasHeight ? pageHeight : canvasHeight;
    fit.imageHeight = pageHeight;
    return fit;
}

} // namespace PageWindowRules
