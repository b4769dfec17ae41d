#pragma once

#include "settings/camera/CameraFrameSource.h"

#include <QImage>
#include <QString>
#include <thread>

class ClassroomService;

// A camera whose open finishes only when the test says so and whose frames
// come from a thread of their own, as a device's do.
class FakeFrameSource : public CameraFrameSource
{
public:
    using CameraFrameSource::CameraFrameSource;

    int opens = 0;
    int closes = 0;
    bool deviceOn = false;
    quint64 pendingTicket = 0;

    // The device finished opening (main thread).
    void finishOpen()
    {
        deviceOn = true;
        deviceOpened(pendingTicket);
    }
    // A frame from the device's thread.
    void push(const QImage &frame)
    {
        std::thread([this, frame] { deliverFrame(frame); }).join();
    }

protected:
    void openDevice(quint64 ticket) override
    {
        ++opens;
        pendingTicket = ticket;
    }
    void closeDevice() override
    {
        ++closes;
        deviceOn = false;
    }
};

// A picture of one colour.
inline QImage solidImage(const QColor &color, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Signs teacher01 in on the stand-in the way a login would leave the
// preferences: token, user id and the details.
void signInTeacher(ClassroomService &service);
