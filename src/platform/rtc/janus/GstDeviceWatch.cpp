/*
 * Keeps one list of devices per kind, read once when the object is made and then updated from the
 * device monitor's bus. GStreamer reports a change on a thread of its own: deviceMessage reads
 * kind, id and name there and queues a call to deviceChanged, which edits the lists on the
 * object's thread. Shared carries what both sides need, its mutex guarding the alive flag. The
 * destructor clears that flag before it stops the monitor.
 */
#include "platform/rtc/janus/GstDeviceWatch.h"

#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/janus/GstThreading.h"

#include <QMutex>
#include <QPointer>
#include <gst/gst.h>
#include <optional>

// Handed to the bus handler as a bare pointer, so it must outlive that handler: m_shared holds it
// until the destructor has taken the handler off the bus.
struct GstDeviceWatch::Shared
{
    QMutex mutex;
    bool alive = true;
    QPointer<GstDeviceWatch> watch;
    GstDeviceMonitor *monitor = nullptr;
};

namespace {

std::optional<RtcDeviceKind> kindOf(GstDevice *device)
{
    if (gst_device_has_classes(device, "Video/Source"))
        return RtcDeviceKind::camera;
    if (gst_device_has_classes(device, "Audio/Source"))
        return RtcDeviceKind::microphone;
    if (gst_device_has_classes(device, "Audio/Sink"))
        return RtcDeviceKind::speaker;
    return std::nullopt;
}

RtcDeviceInfo infoOf(GstDevice *device)
{
    RtcDeviceInfo info;
    // The id is read from the "device" property of an element made for this device, so it is a
    // value such an element uses. An element without the property leaves the id empty, and both
    // callers skip the device.
    if (GstElement *element = gst_device_create_element(device, nullptr)) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device")) {
            gchar *value = nullptr;
            g_object_get(element, "device", &value, nullptr);
            info.deviceId = QString::fromUtf8(value);
            g_free(value);
        }
        gst_object_unref(element);
    }
    gchar *name = gst_device_get_display_name(device);
    info.deviceName = QString::fromUtf8(name);
    g_free(name);
    return info;
}

GstBusSyncReply deviceMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *shared = static_cast<GstDeviceWatch::Shared *>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_DEVICE_ADDED && type != GST_MESSAGE_DEVICE_REMOVED)
        return gstDropped(message);
    GstDevice *device = nullptr;
    if (type == GST_MESSAGE_DEVICE_ADDED)
        gst_message_parse_device_added(message, &device);
    else
        gst_message_parse_device_removed(message, &device);
    if (!device)
        return gstDropped(message);
    const std::optional<RtcDeviceKind> kind = kindOf(device);
    const RtcDeviceInfo info = infoOf(device);
    // Parsing gave us a reference of our own; kind and info are read before it is released.
    gst_object_unref(device);
    if (!kind || info.deviceId.isEmpty())
        return gstDropped(message);
    const bool added = type == GST_MESSAGE_DEVICE_ADDED;
    // Held until the call is posted, so the destructor, which takes the same mutex, cannot get
    // past it between the check and the posting.
    QMutexLocker lock(&shared->mutex);
    if (!shared->alive || !shared->watch)
        return gstDropped(message);
    QPointer<GstDeviceWatch> watch = shared->watch;
    const RtcDeviceKind k = *kind;
    QMetaObject::invokeMethod(
        watch.data(),
        [watch, k, info, added] {
            if (watch)
                watch->deviceChanged(k, info, added);
        },
        Qt::QueuedConnection);
    return gstDropped(message);
}

} // namespace

GstDeviceWatch::GstDeviceWatch(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    ensureGstInitialised();
    m_shared->watch = this;
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    // Set before the start, so that early reports are caught. One that arrives while the list
    // below is read waits in the event queue, and deviceChanged removes its id before appending,
    // so it is not listed twice.
    gst_bus_set_sync_handler(bus, deviceMessage, m_shared.get(), nullptr);
    gst_object_unref(bus);
    m_shared->monitor = monitor;
    if (!gst_device_monitor_start(monitor)) {
        // Nothing to watch (no providers): the lists are read once.
    }
    GList *devices = gst_device_monitor_get_devices(monitor);
    for (GList *l = devices; l; l = l->next) {
        GstDevice *device = GST_DEVICE(l->data);
        const std::optional<RtcDeviceKind> kind = kindOf(device);
        const RtcDeviceInfo info = infoOf(device);
        if (kind && !info.deviceId.isEmpty())
            m_devices[*kind].append(info);
        gst_object_unref(device);
    }
    g_list_free(devices);
}

GstDeviceWatch::~GstDeviceWatch()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->alive = false;
    }
    if (GstDeviceMonitor *monitor = m_shared->monitor) {
        gst_device_monitor_stop(monitor);
        GstBus *bus = gst_device_monitor_get_bus(monitor);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(monitor);
    }
}

QList<RtcDeviceInfo> GstDeviceWatch::devices(RtcDeviceKind kind) const
{
    QList<RtcDeviceInfo> list = m_devices.value(kind);
    // First, so that it is what opens by default: it is what the switch asked for.
    if (const std::optional<RtcDeviceInfo> standIn = RtcTestDevices::device(kind))
        list.prepend(*standIn);
    return list;
}

void GstDeviceWatch::deviceChanged(RtcDeviceKind kind, const RtcDeviceInfo &device, bool added)
{
    QList<RtcDeviceInfo> &list = m_devices[kind];
    // Removing first serves both cases: with a, b listed, adding a again gives b, a with its new
    // name. Removing an unknown id changes nothing, yet onChanged is still called.
    list.erase(std::remove_if(list.begin(), list.end(),
                   [&](const RtcDeviceInfo &d) { return d.deviceId == device.deviceId; }),
        list.end());
    if (added)
        list.append(device);
    if (onChanged)
        onChanged(kind, device.deviceId, added ? 1 : 0);
}
