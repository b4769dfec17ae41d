#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// What one step of the device check found, as the page reads it: the
// values at creation are those of a step never answered.
struct DeviceCheckStepResult
{
    bool checkResult = false;
    QString checkResultStr = QStringLiteral("异常");
    QString checkResultReason = QStringLiteral("未检测");
    QString fileSaveURL; // camera and microphone: the uploaded file's address
    QString deviceName; // the device the step used; empty: none found
};

// The system step's facts.
struct SystemCheckFacts
{
    bool checkResult = true;
    QString checkResultReason = QStringLiteral("正常");
    QString localIP;
    QString osStr;
    std::optional<QVariantMap> hadrInDic; // "name" and "mem"
};

// The device-check report and the texts around it.
namespace DeviceCheckReport {

// The result page's eight texts, keyed as ResultModel wants them.
QMap<QString, QString> makeResultDictionary(const DeviceCheckStepResult &camera,
    const DeviceCheckStepResult &speaker, const DeviceCheckStepResult &microphone);

// The report posted when the teacher finishes. orgId and userId are the
// stored values, left out when invalid (not stored).
QVariantMap buildDeviceReport(const SystemCheckFacts &system, const DeviceCheckStepResult &camera,
    const DeviceCheckStepResult &speaker, const DeviceCheckStepResult &microphone,
    const QVariant &orgId, const QVariant &userId, const QString &appVersion);

// Where the media logs' archive is put: "live/mac_client/teacher_txlog/" +
// userId + ("_" + version when there is one) + "/" + time + ".zip".
QString logObjectKey(const QString &userId, const QString &version, const QDateTime &time);

} // namespace DeviceCheckReport
