/*
 * Gathers what entering a room takes: a fixed app id, the stored user id and signature, and the
 * caller's room number.
 */
#include "classroom/model/TRTCParams.h"

#include "core/Preferences.h"

namespace {

QString storedText(const QString &key)
{
    const QVariant v = Preferences::shared().value(key);
    // A missing or non-text value gives an empty string and is not converted.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

TRTCParams TRTCParams::forRoom(quint32 roomId)
{
    TRTCParams p;
    p.sdkAppId = kServiceSdkAppId;
    p.userId = storedText(PrefKeys::userId);
    p.userSig = storedText(PrefKeys::kTXYSigId);
    p.roomId = roomId;
    return p;
}
