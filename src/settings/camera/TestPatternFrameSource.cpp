/*
 * Draws numbered colour-bar pictures on a worker thread and hands them to the base class as camera
 * frames. Opening starts the thread, which first posts deviceOpened() to the main loop, then
 * delivers frames until m_run turns false. Closing clears m_run and joins the thread, so no worker
 * outlives the object.
 */
#include "settings/camera/TestPatternFrameSource.h"

#include <QPainter>
#include <QPointer>

TestPatternFrameSource::TestPatternFrameSource(QObject *parent)
    : CameraFrameSource(parent)
{
}

TestPatternFrameSource::~TestPatternFrameSource()
{
    closeDevice();
}

// The band's top moves 12 pixels per index and wraps at the height of 480: index 39 puts it at
// 468, index 40 at 0 again.
QImage TestPatternFrameSource::patternFrame(int index)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor bars[]
        = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    const int w = image.width() / 7;
    for (int i = 0; i < 7; ++i)
        p.fillRect(i * w, 0, w + 1, image.height(), bars[i]);
    // A dark band that moves, so a still picture and a live one differ.
    p.fillRect(0, (index * 12) % image.height(), image.width(), 40, QColor(0, 0, 0, 160));
    return image;
}

void TestPatternFrameSource::openDevice(quint64 ticket)
{
    closeDevice();
    // Set after closeDevice(), which clears it, and before the thread starts, or the loop would
    // end at once.
    m_run = true;
    QPointer<TestPatternFrameSource> self(this);
    m_thread = QThread::create([this, self, ticket] {
        // Opening a real device takes a moment and answers on the main thread.
        QMetaObject::invokeMethod(
            this,
            [self, ticket] {
                if (self)
                    self->deviceOpened(ticket);
            },
            Qt::QueuedConnection);
        for (int i = 0; m_run; ++i) {
            deliverFrame(patternFrame(i));
            // The 100 ms pause is slept in 10 ms slices so that closeDevice() need not wait for
            // all of it.
            for (int slept = 0; slept < 100 && m_run; slept += 10)
                QThread::msleep(10);
        }
    });
    m_thread->start();
}

void TestPatternFrameSource::closeDevice()
{
    m_run = false;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
