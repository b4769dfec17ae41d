#include "api/JsonForms.h"

#include <cmath>
#include <limits>

namespace JsonForms {

namespace {

// A JSON number as a 64-bit integer, the fraction dropped; numbers beyond
// the range are clamped rather than left to an undefined conversion.
qint64 numberToInteger(double d)
{
    if (std::isnan(d))
        return 0;
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = double(std::numeric_limits<qint64>::max());
    if (d <= lo)
        return std::numeric_limits<qint64>::min();
    if (d >= hi)
        return std::numeric_limits<qint64>::max();
    return qint64(d);
}

std::optional<qint64> jsonInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // Integers the parser kept exact stay exact beyond 2^53.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    return numberToInteger(v.toDouble());
}

} // namespace

std::optional<QString> optionalText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

QString text(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (const auto i = jsonInteger(v); i && double(*i) == d)
            return QString::number(*i);
        return QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

std::optional<qint64> optionalInteger(const QJsonValue &v)
{
    return jsonInteger(v);
}

qint64 integer(const QJsonValue &v)
{
    if (const auto i = jsonInteger(v))
        return *i;
    if (v.isString()) {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? numberToInteger(d) : 0;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

bool flag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString s = v.toString().toLower();
        return s == QLatin1String("true") || s == QLatin1String("y") || s == QLatin1String("t")
            || s == QLatin1String("yes") || s == QLatin1String("1");
    }
    return false;
}

std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    return optionalText(o.value(key));
}

QString text(const QJsonObject &o, const QString &key)
{
    return text(o.value(key));
}

std::optional<qint64> optionalInteger(const QJsonObject &o, const QString &key)
{
    return optionalInteger(o.value(key));
}

qint64 integer(const QJsonObject &o, const QString &key)
{
    return integer(o.value(key));
}

std::optional<bool> optionalFlag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

bool flag(const QJsonObject &o, const QString &key)
{
    return flag(o.value(key));
}

std::optional<float> optionalReal(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isDouble())
        return float(v.toDouble());
    return std::nullopt;
}

std::optional<QJsonArray> optionalList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isArray())
        return v.toArray();
    return std::nullopt;
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    return optionalList(o, key).value_or(QJsonArray());
}

std::optional<QVariantList> rawList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isArray())
        return v.toArray().toVariantList();
    return std::nullopt;
}

} // namespace JsonForms
