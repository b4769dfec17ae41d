#pragma once

#include <QString>
#include <QtGlobal>

// The T kit's room entry parameters.
struct TRTCParams
{
    // The service's real-time application id; the IM service uses the same.
    static constexpr quint32 kServiceSdkAppId = 1400000001;

    quint32 sdkAppId = 0;
    QString userId;
    QString userSig;
    quint32 roomId = 0;

    // From the stored "userId" and "kTXYSigId" (empty when not a text).
    static TRTCParams forRoom(quint32 roomId);
};
