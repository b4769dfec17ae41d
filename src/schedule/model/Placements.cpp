/*
 * Computes pop-up frames as plain arithmetic on the frames and sizes passed in, with no state kept
 * between calls.
 */
#include "schedule/model/Placements.h"

#include <algorithm>

namespace Placements {

QRectF listCard(ListCard card, int count, const QRectF &anchor)
{
    // Five rows give 160; ten would give 320 and are cut to 224, and a negative count gives 0.
    const double h = std::min(double(std::max(count, 0)) * rowHeight, maxCardHeight);
    const double y = std::max(anchor.y() - h - 3, 3.0);
    switch (card) {
    case ListCard::Report:
        return {anchor.x() - 108, y, anchor.width() + 108, h};
    case ListCard::Replay:
        return {anchor.x() - 48, y, 100, h};
    case ListCard::StudyResource:
        return {anchor.x() - 8, y, anchor.width() + 18, h};
    }
    return {};
}

QRectF channelSwitchCard(const QRectF &anchor)
{
    return {anchor.x(), std::max(anchor.y() - 50 - 3, 3.0), anchor.width(), 50};
}

QRectF videoTipsCard(
    const std::optional<QRectF> &anchor, int itemCount, double popupHeight, double previousMinY)
{
    const double x = anchor ? anchor->x() - 295 : 280;
    const double y = anchor ? anchor->y() + 10 : 336;
    // Three items ask for 150; with a pop-up 600 high and a previous minimum of 326 the limit is
    // 244, so 150 stands.
    const double h = std::min(popupHeight - previousMinY - 30, double(itemCount) * 40 + 30);
    return {x, y, 300, std::max(h, 0.0)};
}

QRectF toTopDown(const QRectF &r, double viewHeight)
{
    return {r.x(), viewHeight - r.y() - r.height(), r.width(), r.height()};
}

} // namespace Placements
