/*
 * Fills a courseware item from a JSON object, writing a field only when its key holds the expected
 * kind of value. A value that isn't an object acts as an empty one and leaves every default in
 * place.
 */
#include "courseware/model/DocuModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

DocuModel::DocuModel(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const auto text = [&o](const char *key, QString &into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            into = v.toString();
    };
    const auto flag = [&o](const char *key, bool &into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isBool())
            into = v.toBool();
    };
    text("fileName", fileName);
    text("fileUrl", fileUrl);
    text("id", fileID);
    const QJsonValue list = o.value(QLatin1String("convertFileUrlList"));
    // Entries are taken over as they are, whatever their kind, so code using the list must check
    // for a string itself.
    if (list.isArray())
        convertFileUrlList = list.toArray().toVariantList();
    flag("hasConvert", hasConvert);
    flag("uploadStatus", uploadStatus);
    const QJsonValue status = o.value(QLatin1String("fileStatus"));
    // Whole numbers only; 2^53 is as far as a JSON number stays exact.
    if (status.isDouble()) {
        const double d = status.toDouble();
        if (d == std::floor(d) && std::abs(d) <= 9007199254740992.0)
            fileStatus = qint64(d);
    }
    text("pptConvertErrorReason", pptConvertErrorReason);
}
