#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gst/gst.h>
#include <optional>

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

// A bus's sync handler that drops a message owns it: the bus lets go of
// only the messages it queues. Every message a pipeline posts (levels ten
// times a second, warnings, state changes) is dropped through this.
//
// Any thread.
inline GstBusSyncReply gstDropped(GstMessage *message)
{
    gst_message_unref(message);
    return GST_BUS_DROP;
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

// The loudest channel of a "level" element's message, 0 (silence, -60 dB or
// less) to 100 (0 dB); nothing for any other message.
inline std::optional<int> gstLevel(GstMessage *message)
{
    const GstStructure *s = gst_message_get_structure(message);
    if (!s || !gst_structure_has_name(s, "level"))
        return std::nullopt;
    const GValue *rms = gst_structure_get_value(s, "rms");
    double best = -700;
    // The element still reports a GValueArray. The type is named by its
    // function: the G_TYPE_VALUE_ARRAY macro warns wherever it is expanded.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (rms && G_VALUE_HOLDS(rms, g_value_array_get_type())) {
        auto *array = static_cast<GValueArray *>(g_value_get_boxed(rms));
        for (guint i = 0; array && i < array->n_values; ++i)
            best = std::max(best, g_value_get_double(g_value_array_get_nth(array, i)));
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!std::isfinite(best))
        return 0;
    return int(std::clamp((best + 60.0) / 60.0 * 100.0, 0.0, 100.0));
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
