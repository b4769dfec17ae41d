#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// What the device check's result page shows: result and detail of the
// system, camera, speaker and microphone checks.
class ResultModel
{
public:
    // Only from a dictionary that holds all eight keys.
    static std::optional<ResultModel> fromDictionary(const QMap<QString, QString> &dictionary);
    // "sysResult", "sysResultDetail", "camResult", … in the fields' order.
    static const QStringList &keys();

    QString sysResult;
    QString sysResultDetail;
    QString camResult;
    QString camResultDetail;
    QString loudResult;
    QString loudResultDetail;
    QString micResult;
    QString micResultDetail;
};
