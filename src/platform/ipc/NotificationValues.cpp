/*
 * Reads loosely typed notification values as fixed types, giving a zero or empty default instead
 * of an error when the type does not fit.
 */
#include "platform/ipc/NotificationValues.h"

namespace NotificationValues {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

quint32 unsignedOf(const QVariant &value)
{
    if (!isNumber(value))
        return 0;
    // Keeps the low 32 bits: an Int of -1 reads as 4294967295, a LongLong of 4294967301 as 5.
    return quint32(value.toULongLong());
}

double floatOf(const QVariant &value)
{
    // Narrowed to float first, so the number 0.1 and the text "0.1" give the same double, about
    // 0.10000000149.
    if (isNumber(value))
        return double(float(value.toDouble()));
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const float f = value.toString().trimmed().toFloat(&ok);
        return ok ? double(f) : 0.0;
    }
    return 0.0;
}

QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace NotificationValues
