/*
 * Turns a loosely typed layout reply into optionals: read() picks three keys from the map and
 * passes the two numeric ones through integer(). A missing, mistyped or out-of-range value leaves
 * only its own field empty.
 */
#include "settings/model/ClassroomLayoutReply.h"

#include <QVariantMap>

#include <cmath>

std::optional<int> ClassroomLayoutReply::integer(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // Read whole: a cut to int would turn 2^32 + 1 into 1.
        const qint64 n = value.toLongLong();
        if (n > -1000000000 && n < 1000000000)
            return int(n);
        return std::nullopt;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const quint64 n = value.toULongLong();
        if (n < 1000000000)
            return int(n);
        return std::nullopt;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The range is checked before the cast because converting a double too large for int is
        // undefined. 3.0 gives 3; 2.5, 1e12 and infinity give nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9)
            return int(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

ClassroomLayoutReply ClassroomLayoutReply::read(const QVariant &data)
{
    ClassroomLayoutReply reply;
    if (data.typeId() != QMetaType::QVariantMap)
        return reply;
    const QVariantMap map = data.toMap();
    // The reply counts from 1 and the enum value from 0, so 1 is stored as 0 and 4 as 3.
    if (const auto area = integer(map.value(QStringLiteral("cameraAreaType")));
        area && *area >= 1 && *area <= 4)
        reply.cameraPosition = CameraViewDockPosition(*area - 1);
    if (const auto logo = integer(map.value(QStringLiteral("logoPositionType")));
        logo && *logo >= 0 && *logo <= 3)
        reply.logoPosition = LogoLocation(*logo);
    const QVariant shown = map.value(QStringLiteral("cameraAreaShow"));
    if (shown.typeId() == QMetaType::Bool)
        reply.cameraAreaShow = shown.toBool();
    return reply;
}
