#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <optional>

// The ways our models read one key of a service object. The optional forms
// give nothing for a missing key, a null or a value of another JSON type; the
// defaulting forms give their zero value for a missing key or a null, and
// convert the other scalar kinds the way the service's older clients did
// (a number read as text gives its decimal text, a numeric text read as an
// integer gives its number, "true"/"yes"/"1" and non-zero numbers read as
// true).
//
// Any thread (pure functions).
namespace JsonForms {

std::optional<QString> optionalText(const QJsonObject &o, const QString &key);
QString text(const QJsonObject &o, const QString &key);
std::optional<qint64> optionalInteger(const QJsonObject &o, const QString &key);
qint64 integer(const QJsonObject &o, const QString &key);
std::optional<bool> optionalFlag(const QJsonObject &o, const QString &key);
bool flag(const QJsonObject &o, const QString &key);
std::optional<float> optionalReal(const QJsonObject &o, const QString &key);
std::optional<QJsonArray> optionalList(const QJsonObject &o, const QString &key);
QJsonArray list(const QJsonObject &o, const QString &key);
// Elements as plain values: objects become maps with text keys.
std::optional<QVariantList> rawList(const QJsonObject &o, const QString &key);

// The same conversions on a bare value (elements of a list).
std::optional<QString> optionalText(const QJsonValue &v);
QString text(const QJsonValue &v);
std::optional<qint64> optionalInteger(const QJsonValue &v);
qint64 integer(const QJsonValue &v);
bool flag(const QJsonValue &v);

} // namespace JsonForms
