/*
 * Keeps one process-wide set of window size limits and the web player address, filled with
 * constants on construction and then overwritten entry by entry from a JSON reply. Kinds a reply
 * leaves out keep their current values, so a second reply builds on the first, not on the
 * constants.
 */
#include "media/model/LiveRoomViewSizeManager.h"

#include "core/ServiceEndpoints.h"

#include <QJsonObject>
#include <QUrl>

LiveRoomViewSizeManager &LiveRoomViewSizeManager::shared()
{
    static LiveRoomViewSizeManager instance;
    return instance;
}

LiveRoomViewSizeManager::LiveRoomViewSizeManager()
{
    setBuiltInValues();
}

void LiveRoomViewSizeManager::setBuiltInValues()
{
    // Values go in by position, so a changed order in LimitWindowModel would shift their meaning
    // here.
    cameraWinow = {180, 97, 320, 180, true, 2, 0, 0};
    cdtimerWindow = {320, 240, 320, 240, false, 2, 0, 0};
    kvxcwWindow = {600, 450, 600, 450, true, 1, 25, 25};
    documentWindow = {600, 450, 600, 450, true, 1, 25, 25};
    pptWindow = {600, 450, 600, 450, true, 1, 25, 25};
    mediaWindow = {600, 425, 600, 425, true, 1, 25, 0};
    homeworkWindow = {600, 450, 600, 450, true, 1, 25, 25};
    webViewWindow = {600, 425, 600, 425, true, 1, 25, 0};
    // Joined without a separator: the base has to end with its own slash.
    webPlayerURL = ServiceEndpoints::webBase() + QStringLiteral("web_media_player.html");
}

void LiveRoomViewSizeManager::resetForTesting()
{
    setBuiltInValues();
}

void LiveRoomViewSizeManager::applyClassroomLayoutConfig(const QJsonValue &reply)
{
    const QJsonValue data = reply.toObject().value(QLatin1String("data"));
    // Qt's JSON lookups give an undefined value for a missing key or a non-object reply, so both
    // end here.
    if (!data.isObject())
        return;
    const QJsonValue classroom = data.toObject().value(QLatin1String("classroom"));
    if (!classroom.isObject())
        return;
    const QJsonObject kinds = classroom.toObject();
    const std::pair<const char *, LimitWindowModel *> fields[] = {
        {"cameraWindow", &cameraWinow},
        {"cdtimerWindow", &cdtimerWindow},
        {"kvxcwWindow", &kvxcwWindow},
        {"documentWindow", &documentWindow},
        {"pptWindow", &pptWindow},
        {"mediaWindow", &mediaWindow},
        {"homeworkWindow", &homeworkWindow},
        {"webViewWindow", &webViewWindow},
    };
    for (const auto &[key, field] : fields) {
        const QJsonValue entry = kinds.value(QLatin1String(key));
        if (entry.isObject())
            *field = LimitWindowModel::fromJson(entry.toObject());
    }
    const QJsonValue player
        = data.toObject().value(QLatin1String("urls")).toObject().value(QLatin1String("webPlayer"));
    // StrictMode makes a malformed address invalid instead of repairing it; the current address
    // then stays.
    if (player.isString()
        && ServiceEndpoints::isWebAddress(QUrl(player.toString(), QUrl::StrictMode)))
        webPlayerURL = player.toString();
}
