#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <gst/gst.h>

// GStreamer is set up once per process, by whichever pipeline comes first.
//
// Any thread.
inline void ensureGstInitialised()
{
    static const bool initialised = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
}

// The text of a pipeline's error message.
inline QString gstErrorText(GstMessage *message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const QString text = QString::fromUtf8(error ? error->message : "error");
    g_clear_error(&error);
    g_free(debug);
    return text;
}

// What a pipeline's streaming threads share with the object that owns it:
// they reach the owner only through hop(), on the main thread, and not at
// all once the owner has gone or said it is going (alive false).
template<typename Owner> struct GstOwnerLink
{
    QMutex mutex;
    bool alive = true;
    QPointer<Owner> owner; // read on the main thread only
    QObject *context = nullptr;

    void hop(std::function<void(Owner &)> fn)
    {
        QMutexLocker lock(&mutex);
        if (!alive || !context)
            return;
        QPointer<Owner> target = owner;
        QMetaObject::invokeMethod(
            context,
            [target, fn = std::move(fn)] {
                if (target)
                    fn(*target);
            },
            Qt::QueuedConnection);
    }
};
