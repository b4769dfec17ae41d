#pragma once

#include <QRectF>
#include <optional>

// Where the lesson pop-ups go. The rules are written with y growing upward
// from the bottom of the covering view (so a card "under" a button has a
// smaller y); toTopDown() turns such a frame into widget coordinates once.
//
// Any thread (pure functions).
namespace Placements {

enum class ListCard { Report, Replay, StudyResource };

inline constexpr double rowHeight = 32;
inline constexpr double maxCardHeight = 224;

// The card of a report, replay or study-resource list for `count` rows under
// the anchor (the pressed button's frame, bottom-up).
QRectF listCard(ListCard card, int count, const QRectF &anchor);

// The channel switch's card: the button's width, 50 high, 3 under it.
QRectF channelSwitchCard(const QRectF &anchor);

// The AI-video pop-up's card (bottom-up), 300 wide, 295 left of the anchor
// and 10 above its bottom (or at 280, 336 without one), `itemCount` x 40 +
// 30 high but no higher than from where the card stood before
// (`previousMinY`, 326 at first) to 30 under the pop-up's top.
inline constexpr double videoTipsFirstMinY = 326;
QRectF videoTipsCard(
    const std::optional<QRectF> &anchor, int itemCount, double popupHeight, double previousMinY);

// A bottom-up frame in a view `viewHeight` high, in top-down coordinates
// (and back: the conversion is its own inverse).
QRectF toTopDown(const QRectF &bottomUp, double viewHeight);

} // namespace Placements
