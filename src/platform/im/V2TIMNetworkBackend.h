#pragma once

#include "platform/im/V2TIMBackend.h"

#include <QPointer>

class QNetworkAccessManager;
class QWebSocket;
class QTimer;

// The IM service at TALIRO_IM_ENDPOINT: each operation a JSON POST to
// "<endpoint>/<op>" answered with {"ErrorCode", "ErrorInfo", ...}; pushes
// over a WebSocket at the address the login reply gives ("pushUrl"),
// reopened after a cut from the last push handled; files through the
// object storage the login reply names ("storage").
//
// Main thread.
class V2TIMNetworkBackend : public V2TIMBackend
{
    Q_OBJECT
public:
    V2TIMNetworkBackend();
    ~V2TIMNetworkBackend() override;

    void call(const QString &op, const QJsonObject &args, Reply reply) override;
    void openPushes(
        const QJsonObject &login, const std::function<qint64()> &resumeFrom, Push push) override;
    void closePushes() override;
    void upload(const QJsonObject &login, const QString &path, const V2TIMProgress &progress,
        Uploaded done) override;
    void download(const QString &url, const QString &path, const V2TIMProgress &progress,
        const V2TIMSucc &succ, const V2TIMFail &fail) override;

    // Tests: drops the push connection as a network cut would.
    void cutPushesForTesting();

    // A request unanswered this long ends with ErrNoAnswer (tests shorten it).
    static constexpr int kTimeoutMs = 15000;
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    static constexpr int kReconnectMs = 300;

private:
    void connectPushes();

    int m_timeoutMs = kTimeoutMs;
    QNetworkAccessManager *m_nam = nullptr;
    QWebSocket *m_socket = nullptr;
    QTimer *m_reconnect = nullptr;
    QString m_pushUrl;
    QString m_session;
    std::function<qint64()> m_resumeFrom;
    Push m_push;
};
