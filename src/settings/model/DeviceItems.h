#pragma once

#include <QList>
#include <QString>
#include <optional>

// The device drop-downs of the classroom's two device panels: the media
// kit's device lists turned into items, the system's default device first,
// "禁用" (switch the device off) last for the camera and the microphone.
//
// Main thread.
namespace DeviceItems {

inline const QString disabledTitle = QStringLiteral("禁用");
inline const QString disabledId = QStringLiteral("0");
// What the speaker tests say when there is no speaker to play through.
inline const QString noSpeaker = QStringLiteral("未检测到扬声器");

// One drop-down item (the panels hand it on as a SelectItemModel).
struct Item
{
    QString title;
    QString id;
    QString segmentCourseId;
    bool operator==(const Item &) const = default;
};

// One device of a kit's list; an empty text stands for a field the kit left
// out, and an entry the kit left out is absent.
struct Device
{
    QString deviceId;
    QString deviceName;
};
using DeviceList = std::optional<QList<std::optional<Device>>>;

// Any kit's device infos (both kits name their fields deviceId and deviceName).
template<typename Info> DeviceList fromKit(const std::optional<QList<Info>> &list)
{
    if (!list)
        return std::nullopt;
    QList<std::optional<Device>> out;
    for (const Info &info : *list)
        out.append(Device {info.deviceId, info.deviceName});
    return out;
}

// What the system says of its devices: the default camera's name and id,
// and the names and ids of every capture device, in the system's order.
struct SystemDevices
{
    std::optional<Device> defaultCamera;
    QList<Device> captureDevices;
};

struct Lists
{
    QList<Item> cameras;
    QList<Item> micPhones;
    QList<Item> speakers;
};

// The default entries: the camera the system names default, the last capture
// device whose name holds "麦克风"; title "default" and id "0" otherwise.
Device defaultCamera(const SystemDevices &system);
Device defaultMicrophone(const SystemDevices &system);

// Moves every present, named entry whose name is the title to the front,
// one after another, so the one that stood later comes first; the others
// keep their order.
void moveDefaultFirst(DeviceList &list, const QString &defaultTitle);

// The items of the present entries with both an id and a name, in order.
QList<Item> itemsOf(const DeviceList &list);

// The first load: the kit's camera and microphone lists reordered in place by
// the defaults, then the items, "禁用" last for camera and microphone.
Lists rebuildDeviceItems(DeviceList &microphones, DeviceList &cameras, const DeviceList &speakers,
    const SystemDevices &system);

// Which list a refresh rebuilds, by the kit's device type.
enum class Kit { trtc, agora };
enum class ListKind { microphones, speakers, cameras };
std::optional<ListKind> listForKind(Kit kit, int kind);

// A refresh from fresh kit lists: one list by kind, or all three (in the
// order microphones, speakers, cameras). The microphone and camera lists are
// the fresh devices followed by "禁用", as after the first load; the speaker
// list is replaced. No reordering. Returns which lists changed, in the order
// they were rebuilt.
QList<ListKind> refreshDeviceItems(Lists &lists, Kit kit, int kind, bool all,
    const DeviceList &microphones, const DeviceList &cameras, const DeviceList &speakers);

// The item that switches a device off.
Item disabledItem();

// Which item a camera or microphone drop-down shows: "禁用" while the device
// is off (no id), else the device with that id, else the first item (an
// empty id: the kit's own device).
qsizetype itemInUse(const QList<Item> &items, const std::optional<QString> &id);

} // namespace DeviceItems
