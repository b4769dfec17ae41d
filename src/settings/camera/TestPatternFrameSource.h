#pragma once

#include "settings/camera/CameraFrameSource.h"

#include <QThread>

#include <atomic>

// The camera the avatar editor uses until the classroom's media layer gives
// the local capture: a moving test pattern drawn on a thread of its own at
// ten frames a second.
class TestPatternFrameSource : public CameraFrameSource
{
    Q_OBJECT
public:
    explicit TestPatternFrameSource(QObject *parent = nullptr);
    ~TestPatternFrameSource() override;

    static QImage patternFrame(int index);

protected:
    void openDevice(quint64 ticket) override;
    void closeDevice() override;

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_run {false};
};
