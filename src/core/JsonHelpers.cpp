/*
 * Turns JSON text into a variant map by way of Qt's parser.
 */
#include "core/JsonHelpers.h"

#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QVariantMap> parseJSONDictionary(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An array such as [1] parses without error, so the object test is needed too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}
