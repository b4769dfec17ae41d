/*
 * Reads one screen's picture from the display server and tags it with that screen's pixel ratio.
 */
#include "screenshot/SnipSources.h"

#include <QPixmap>
#include <QScreen>

namespace {
class ScreenStillSource final : public SnipStillSource
{
public:
    QImage screenShot(QScreen *screen) override
    {
        if (!screen)
            return {};
        // Window 0 is the whole desktop; this screen's part of it.
        QImage still = screen->grabWindow(0).toImage();
        if (still.isNull())
            return {};
        // With a ratio of 2, a still 3840 pixels wide counts as 1920 wide in widget coordinates.
        still.setDevicePixelRatio(screen->devicePixelRatio());
        return still;
    }
};
} // namespace

std::unique_ptr<SnipStillSource> makeScreenStillSource()
{
    return std::make_unique<ScreenStillSource>();
}
