/*
 * Holds the device check's fixed rules apart from its widgets: step positions, click effects,
 * meter fill and recording countdown.
 */
#include "settings/model/DeviceCheckSteps.h"

#include <algorithm>
#include <cmath>

namespace DeviceCheckSteps {

int stepY(int tag)
{
    // Tags run upwards from the bottom step: 3 gives 0, 2 gives 420, 0 gives 1260.
    return (systemTag - std::clamp(tag, 0, int(systemTag))) * kStepHeight;
}

std::optional<MenuRow> menuRow(int tag)
{
    switch (tag) {
    case systemTag:
        return MenuRow {systemTag, false, false, true, true};
    case cameraTag:
        return MenuRow {cameraTag, true, false, false, true};
    case speakerTag:
        return MenuRow {speakerTag, false, false, true, true};
    case microphoneTag:
        return MenuRow {microphoneTag, false, true, true, false};
    default:
        return std::nullopt;
    }
}

double meterLevel(float powerDb)
{
    const double level = (double(powerDb) + 160.0) * 0.00625;
    // std::clamp would let NaN through, so it is caught first.
    if (std::isnan(level))
        return 0.0;
    return std::clamp(level, 0.0, 1.0);
}

} // namespace DeviceCheckSteps

std::optional<QString> MicrophoneCountdown::tick()
{
    if (m_second < 1)
        return std::nullopt;
    // Returns the number before lowering it; at 0 the countdown stays ended until reset().
    return QString::number(m_second--);
}
