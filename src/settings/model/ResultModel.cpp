/*
 * Builds a result from a dictionary, all or nothing, with keys serving both the completeness check
 * and the filling of the fields.
 */
#include "settings/model/ResultModel.h"

const QStringList &ResultModel::keys()
{
    static const QStringList names {QStringLiteral("sysResult"), QStringLiteral("sysResultDetail"),
        QStringLiteral("camResult"), QStringLiteral("camResultDetail"),
        QStringLiteral("loudResult"), QStringLiteral("loudResultDetail"),
        QStringLiteral("micResult"), QStringLiteral("micResultDetail")};
    return names;
}

std::optional<ResultModel> ResultModel::fromDictionary(const QMap<QString, QString> &dictionary)
{
    // Only presence is checked; a key with an empty value passes and leaves its field empty.
    for (const QString &key : keys())
        if (!dictionary.contains(key))
            return std::nullopt;
    ResultModel m;
    // Paired with keys() by index, so both lists must change together and keep the same order and
    // length.
    QString *fields[] = {&m.sysResult, &m.sysResultDetail, &m.camResult, &m.camResultDetail,
        &m.loudResult, &m.loudResultDetail, &m.micResult, &m.micResultDetail};
    for (int i = 0; i < keys().size(); ++i)
        *fields[i] = dictionary.value(keys().at(i));
    return m;
}
