/*
 * Acts on one complete reply body that MonitorSocket cut out of its byte stream, by calling back
 * into that same shared socket from the worker thread that read it.
 */
#include "signalling/MonitorSocketMsgDispatch.h"

#include "core/Log.h"
#include "signalling/MonitorSocket.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

MonitorSocketMsgDispatch &MonitorSocketMsgDispatch::getInstance()
{
    static MonitorSocketMsgDispatch instance;
    return instance;
}

void MonitorSocketMsgDispatch::configMonitorData(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        consoleLog(QStringLiteral("json解析失败：%1").arg(error.errorString()));
        return;
    }
    const QJsonObject reply = doc.object();
    const QJsonValue type = reply.value(QStringLiteral("type"));
    // Valid JSON that is not an object gives an empty object, so it ends here too, like a reply
    // without a textual type.
    if (!type.isString())
        return;
    const QString kind = type.toString();
    if (kind == QLatin1String("kvx_statistics_service_ready")
        || kind == QLatin1String("kvx_classroom_statistics_ack")) {
        MonitorSocket::sharedSocket().collectStaticsData();
    } else if (kind == QLatin1String("kvx_statistics_service_error")) {
        // reconnect() only queues the new connection, so the socket being read stays alive until
        // this call has returned.
        MonitorSocket::sharedSocket().reconnect();
        consoleLog(QStringLiteral("kvx_statistics_service_error Dic %1")
                       .arg(QString::fromUtf8(doc.toJson(QJsonDocument::Compact))));
    }
}
