#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// A JSON text (read as UTF-8) as a dictionary: the top-level object, or
// nothing when the text is not JSON or its top level is not an object.
// Reports nothing.
//
// Any thread (no state).
std::optional<QVariantMap> parseJSONDictionary(const QString &text);
