/*
 * Fills a TRTCParams for one room from stored values, with an empty string for a missing user id.
 */
#include "platform/rtc/TRTCParams.h"

#include "core/Preferences.h"
#include "core/StoredCredentials.h"

namespace {

QString storedText(const QString &key)
{
    const QVariant v = Preferences::shared().value(key);
    // Checked first, since toString would also convert a number.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

TRTCParams TRTCParams::forRoom(quint32 roomId)
{
    TRTCParams p;
    p.sdkAppId = kServiceSdkAppId;
    p.userId = StoredCredentials::userId().value_or(QString());
    p.userSig = storedText(PrefKeys::kTXYSigId);
    p.roomId = roomId;
    return p;
}
