/*
 * Turns the media kits' device lists into drop-down items. On the first load rebuildDeviceItems()
 * moves the system's default devices to the front of the caller's own lists and then derives the
 * items. Later refreshDeviceItems() replaces one item list or all three from fresh kit lists,
 * keeping the kit's order. itemInUse() then finds the index to show in such a list.
 */
#include "settings/model/DeviceItems.h"

#include <utility>

namespace DeviceItems {

namespace {

const QString kDefaultTitle = QStringLiteral("default");
const QString kDefaultId = QStringLiteral("0");

void devicesThenDisabled(QList<Item> &items, const DeviceList &fresh)
{
    // Assigning replaces the old items, including the earlier "禁用", so repeated refreshes never
    // add a second one.
    items = itemsOf(fresh);
    items.append(disabledItem());
}

} // namespace

Item disabledItem()
{
    return Item {disabledTitle, disabledId, QString()};
}

qsizetype itemInUse(const QList<Item> &items, const std::optional<QString> &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The off item is told by its title because its id "0" is also the fallback id of a
        // default device. With items A (id 7), B (id 9) and "禁用", id 9 gives 1, no id gives 2 and
        // an empty id gives 0.
        const bool disabled = items[i].title == disabledTitle;
        if (id ? !id->isEmpty() && !disabled && items[i].id == *id : disabled)
            return i;
    }
    // An empty list also ends here, so the index is only usable once the caller knows the list has
    // items.
    return 0;
}

Device defaultCamera(const SystemDevices &system)
{
    if (system.defaultCamera)
        return *system.defaultCamera;
    return Device {kDefaultId, kDefaultTitle};
}

Device defaultMicrophone(const SystemDevices &system)
{
    Device found {kDefaultId, kDefaultTitle};
    // There is no early exit, so a later match overwrites an earlier one.
    for (const Device &d : system.captureDevices)
        if (d.deviceName.contains(QStringLiteral("麦克风")))
            found = d;
    return found;
}

void moveDefaultFirst(DeviceList &list, const QString &defaultTitle)
{
    if (!list)
        return;
    QList<std::optional<Device>> &entries = *list;
    const auto matches = [&](const std::optional<Device> &d) {
        return d && !d->deviceName.isEmpty() && d->deviceName == defaultTitle;
    };
    // An insertion pass: a matching entry moves left past every neighbour.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!matches(entries[i]))
            continue;
        // Entries passed over shift right by one and keep their order, and nothing beyond i moves,
        // so the forward scan stays valid. With D1 and D2 both matching, A, D1, B, D2 becomes D1,
        // A, B, D2 and then D2, D1, A, B.
        for (qsizetype j = i; j > 0; --j)
            std::swap(entries[j], entries[j - 1]);
    }
}

QList<Item> itemsOf(const DeviceList &list)
{
    QList<Item> items;
    if (!list)
        return items;
    for (const std::optional<Device> &d : *list)
        if (d && !d->deviceId.isEmpty() && !d->deviceName.isEmpty())
            items.append(Item {d->deviceName, d->deviceId, QString()});
    return items;
}

Lists rebuildDeviceItems(DeviceList &microphones, DeviceList &cameras, const DeviceList &speakers,
    const SystemDevices &system)
{
    // Reordering has to come before itemsOf(), which copies the order it finds. If no entry bears
    // the default's name, the order stays as the kit gave it.
    moveDefaultFirst(cameras, defaultCamera(system).deviceName);
    moveDefaultFirst(microphones, defaultMicrophone(system).deviceName);
    Lists lists;
    lists.micPhones = itemsOf(microphones);
    lists.cameras = itemsOf(cameras);
    lists.speakers = itemsOf(speakers);
    lists.cameras.append(disabledItem());
    lists.micPhones.append(disabledItem());
    return lists;
}

std::optional<ListKind> listForKind(Kit kit, int kind)
{
    // The kits number their devices differently: kind 0 means microphones for trtc but speakers
    // for agora, and agora's cameras are 3, not 2.
    if (kit == Kit::trtc) {
        switch (kind) {
        case 0:
            return ListKind::microphones;
        case 1:
            return ListKind::speakers;
        case 2:
            return ListKind::cameras;
        default:
            return std::nullopt;
        }
    }
    switch (kind) {
    case 0:
        return ListKind::speakers;
    case 1:
        return ListKind::microphones;
    case 3:
        return ListKind::cameras;
    default:
        return std::nullopt;
    }
}

QList<ListKind> refreshDeviceItems(Lists &lists, Kit kit, int kind, bool all,
    const DeviceList &microphones, const DeviceList &cameras, const DeviceList &speakers)
{
    // Stays empty for a kind the kit's table doesn't know, so no list is touched and the caller
    // gets an empty result.
    QList<ListKind> rebuilt;
    if (all)
        rebuilt = {ListKind::microphones, ListKind::speakers, ListKind::cameras};
    else if (const std::optional<ListKind> one = listForKind(kit, kind))
        rebuilt = {*one};
    for (ListKind which : rebuilt) {
        switch (which) {
        case ListKind::microphones:
            devicesThenDisabled(lists.micPhones, microphones);
            break;
        case ListKind::cameras:
            devicesThenDisabled(lists.cameras, cameras);
            break;
        case ListKind::speakers:
            lists.speakers = itemsOf(speakers);
            break;
        }
    }
    return rebuilt;
}

} // namespace DeviceItems
