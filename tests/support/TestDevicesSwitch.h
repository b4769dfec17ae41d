#pragma once

// The media layer's test picture and tone standing in for missing devices
// (TALIRO_MEDIA_TEST_DEVICES) while this lives, or kept off: tests on a
// machine without a camera or microphone choose which one they check.
#include <QByteArray>
#include <QtGlobal>

class TestDevicesSwitch
{
public:
    explicit TestDevicesSwitch(bool on = true)
        : m_saved(qgetenv(kName))
        , m_wasSet(qEnvironmentVariableIsSet(kName))
    {
        if (on)
            qputenv(kName, "1");
        else
            qunsetenv(kName);
    }
    ~TestDevicesSwitch()
    {
        if (m_wasSet)
            qputenv(kName, m_saved);
        else
            qunsetenv(kName);
    }
    TestDevicesSwitch(const TestDevicesSwitch &) = delete;
    TestDevicesSwitch &operator=(const TestDevicesSwitch &) = delete;

private:
    static constexpr const char *kName = "TALIRO_MEDIA_TEST_DEVICES";
    QByteArray m_saved;
    bool m_wasSet;
};
