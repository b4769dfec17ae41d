/*
 * Computes what the device panels show and where they stand, without touching a widget. Kit
 * reports are first normalised to samples, bestQuality() reduces these to one grade, gradeLook()
 * gives its text, colour and green width, and litBars() turns that width into bars. The window
 * functions work in screen coordinates with a top-left origin.
 */
#include "settings/model/DevicePanelRules.h"

#include <algorithm>

namespace DevicePanelRules {

int trtcSpeedSample(int quality)
{
    return quality >= 1 && quality <= 5 ? quality : 6;
}

int agoraLastmileSample(int quality)
{
    return quality >= 1 && quality <= 5 ? quality : 0;
}

int bestQuality(const QList<int> &samples)
{
    int best = 0;
    // Zeros are skipped but 6 counts as a grade: 3, 0, 2, 6 gives 2, a lone 6 gives 6, and only
    // zeros give 0.
    for (int q : samples)
        if (q >= 1 && q <= 6 && (best == 0 || q < best))
            best = q;
    return best;
}

GradeLook gradeLook(int quality)
{
    switch (quality) {
    case 1:
        return {QStringLiteral("极好"), QStringLiteral("#37CC93"), 30, false, false};
    case 2:
        return {QStringLiteral("优"), QStringLiteral("#37CC93"), 27, false, false};
    case 3:
        // The system's orange.
        return {QStringLiteral("良"), QStringLiteral("#FF9500"), 12, false, false};
    case 4:
        return {QStringLiteral("差"), QStringLiteral("#FE8151"), 8, false, false};
    case 5:
        return {QStringLiteral("极差"), QStringLiteral("#FF0C00"), 4, false, false};
    case 6:
        return {QStringLiteral("不可用"), QStringLiteral("#999999"), 0, true, true};
    default:
        return {QStringLiteral("网络不可用."), QStringLiteral("#999999"), 0, true, true};
    }
}

int litBars(int greenWidth)
{
    int lit = 0;
    // The comparison is strict, so width 12 lights the bars at 0, 4 and 8 but not the one at 12.
    // Widths 27 and 30 both light all six.
    for (int k = 0; k < 6; ++k)
        if (4 * k < greenWidth)
            ++lit;
    return lit;
}

CountdownStep countdownStep(int n)
{
    // The title shows one less than the step: 12 shows 11, 2 shows 1, and 1 or below ends the
    // countdown.
    if (n <= 1)
        return {enterTitle, true};
    return {QStringLiteral("进入课室(%1)").arg(n - 1), false};
}

int settingPanelHeight(bool switchShow)
{
    return switchShow ? 581 : 531;
}

QPoint settingWindowOrigin(const std::optional<QRect> &screen,
    const std::optional<QRect> &available, int leftCapSpace, int windowHeight)
{
    if (!screen || !available) {
        // Without a screen: (720, 170) from the bottom left of a nominal
        // 1440 x 900 screen.
        const int x = 720 - leftCapSpace;
        return {std::max(0, x), std::max(0, 900 - (170 + windowHeight))};
    }
    const int x = available->width() - 480 - leftCapSpace;
    const int y = available->height() - 440 - 70;
    // The place counts up from the screen's bottom edge.
    const int top = screen->top() + screen->height() - (y + windowHeight);
    const int left = screen->left() + x;
    const int maxLeft = available->left() + available->width() - kPanelWidth;
    const int maxTop = available->top() + available->height() - windowHeight;
    // The outer max wins when the window is larger than the area, so it overhangs at the right or
    // bottom and its top left stays visible.
    return {std::max(available->left(), std::min(left, maxLeft)),
        std::max(available->top(), std::min(top, maxTop))};
}

QPoint settingWindowBesideTile(const QRect &wanted, const QRect &tile, const QRect &available)
{
    if (!wanted.intersects(tile))
        return wanted.topLeft();
    constexpr int kGap = 10;
    // The order is the preference, as the first place that fits is taken. QRect's right() and
    // bottom() name the last pixel inside, hence the + 1: a tile at x 100, 200 wide, has right()
    // 299 and the window starts at 310.
    const QPoint candidates[] = {
        {tile.left() - kGap - wanted.width(), wanted.top()},
        {tile.right() + 1 + kGap, wanted.top()},
        {wanted.left(), tile.bottom() + 1 + kGap},
        {wanted.left(), tile.top() - kGap - wanted.height()},
    };
    for (const QPoint &at : candidates) {
        const QRect place(at, wanted.size());
        if (available.contains(place))
            return at;
    }
    return wanted.topLeft();
}

} // namespace DevicePanelRules
