#pragma once

#include <QString>
#include <optional>

// The device check's order of steps and the rules of its microphone step.
namespace DeviceCheckSteps {

// Menu tags (the topmost item is the system step).
enum Tag { microphoneTag = 0, speakerTag = 1, cameraTag = 2, systemTag = 3 };

// Each step is 420 high; the system step is the document's top.
constexpr int kStepHeight = 420;
// The y of a step in the page area's document (top down).
int stepY(int tag);

// What a click on a menu item does: the step it shows, then which devices
// it starts and which it stops (each stop only when that step was placed).
struct MenuRow
{
    int tag = systemTag;
    bool startCamera = false;
    bool startMonitor = false;
    bool stopCamera = false;
    bool stopMonitor = false;
};
std::optional<MenuRow> menuRow(int tag);

// The meter's fill for a power in dB: (power + 160) / 160, kept within 0…1.
double meterLevel(float powerDb);

} // namespace DeviceCheckSteps

// The five-second countdown of a test recording, one tick a second with the
// first at once: "5", "4", "3", "2", "1", then the tick that ends it.
class MicrophoneCountdown
{
public:
    static constexpr int kSeconds = 5;

    // The title to show, or nothing when this tick ends the recording.
    std::optional<QString> tick();
    void reset() { m_second = kSeconds; }
    int second() const { return m_second; }

private:
    int m_second = kSeconds;
};
