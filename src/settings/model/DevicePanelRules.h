#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// The rules of the classroom's device panels that need no widget: the network
// test's grades, the enter button's countdown, the panels' heights and the
// in-class settings window's place.
namespace DevicePanelRules {

// --- The network test ---------------------------------------------------

// One speed-test report of the T kit: 1 to 5 as they are, anything else
// unusable (6).
int trtcSpeedSample(int quality);
// One last-mile report of the S kit: 1 to 5 as they are, anything else 0
// (no quality).
int agoraLastmileSample(int quality);
// The best grade among the samples (the smallest of 1 to 6), 0 without one.
int bestQuality(const QList<int> &samples);

// How the card shows a grade.
struct GradeLook
{
    QString text;
    QString color; // "#RRGGBB"
    int greenWidth = 0; // of the 30-point bar indicator
    bool retryShown = false;
    bool errorShown = false; // the line "网络不可用" under the test box
    bool operator==(const GradeLook &) const = default;
};
GradeLook gradeLook(int quality);

// The bar indicator: six bars 3 wide at x 4k, 4 + 2k high, bottom-aligned
// in a 30 x 20 box; a green width w lights the bars that start left of w.
int litBars(int greenWidth);

// --- The enter button ---------------------------------------------------

// The countdown's step n (12 at a test's start): the title it shows, and
// whether it is the last step (the door title, no number).
struct CountdownStep
{
    QString title;
    bool last = false;
};
CountdownStep countdownStep(int n);
inline const QString enterTitle = QStringLiteral("进入课室 ");

// --- The panels ---------------------------------------------------------

constexpr int kPanelWidth = 400;
constexpr int kEnterPanelHeight = 620;
// The in-class panel: 581 with the channel row (a lesson that allows
// switching the media channel), 531 without.
int settingPanelHeight(bool switchShow);

// The in-class settings window's top left on the screen, from the place
// counted from the main screen's bottom left (visible width − 480, visible
// height − 510, less the board's left margin; (720, 170) without a screen),
// turned to a top-left origin and kept inside the available area so its
// header and close button stay reachable. screen: the main screen's whole
// area; available: the part windows may use.
QPoint settingWindowOrigin(const std::optional<QRect> &screen,
    const std::optional<QRect> &available, int leftCapSpace, int windowHeight);
// The settings window's top left when it would cover the teacher's own tile
// (both on the screen): beside the tile, left of it, else right of it, else
// below or above it, 10 points apart, wherever the window lies whole inside
// the available area; the wanted place when it covers nothing or nothing
// beside fits.
QPoint settingWindowBesideTile(const QRect &wanted, const QRect &tile, const QRect &available);

} // namespace DevicePanelRules
