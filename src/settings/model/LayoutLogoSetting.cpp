/*
 * Keeps one logo position and one listener in variables shared by the functions below. A write
 * stores before it notifies, so a listener that calls logoPosition already gets the new value.
 */
#include "settings/model/LayoutLogoSetting.h"

namespace {
LogoLocation g_position = LogoLocation::logo_none;
std::function<void(LogoLocation)> g_listener;
} // namespace

namespace LayoutLogoSetting {

LogoLocation logoPosition()
{
    return g_position;
}

void setLogoPosition(LogoLocation position)
{
    g_position = position;
    if (g_listener)
        g_listener(position);
}

void setListener(std::function<void(LogoLocation)> listener)
{
    g_listener = std::move(listener);
}

void resetForTesting()
{
    g_position = LogoLocation::logo_none;
    g_listener = {};
}

} // namespace LayoutLogoSetting
