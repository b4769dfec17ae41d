#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QWebSocket;

// One session with a Janus server over its WebSocket transport (subprotocol
// "janus-protocol"), carrying the credential as the session's token on every
// request, with a keepalive every 25 s (an idle session dies at 60 s).
//
// Main thread.
class JanusSession : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const QJsonObject &)>;

    JanusSession(const QUrl &url, const QString &token, QObject *parent = nullptr);
    ~JanusSession() override;

    // Connects and creates the session; then onReady, or onFailed with the
    // server's error code (403: the token was refused) or 0 without an answer
    // within the open time-out.
    void open();
    void setOpenTimeout(int ms) { m_openTimeout.setInterval(ms); }
    std::function<void()> onReady;
    std::function<void(int code, const QString &reason)> onFailed;
    // The connection or the session went away after onReady.
    std::function<void()> onLost;
    // Events not answering a request of ours: (handle, message).
    std::function<void(qint64 handle, const QJsonObject &message)> onEvent;

    bool isReady() const { return m_sessionId != 0; }

    void attach(
        std::function<void(qint64 handle)> done, std::function<void(const QString &)> failed);
    // A plugin message: the reply is the plugin's answer (an "event" or
    // "success"), or an "error".
    void message(qint64 handle, const QJsonObject &body, const std::optional<QJsonObject> &jsep,
        Reply reply);
    void trickle(qint64 handle, const QJsonObject &candidate);
    void detach(qint64 handle);
    void close();

private:
    void send(QJsonObject msg, Reply reply);
    void received(const QString &text);
    void fail(int code, const QString &reason);

    QUrl m_url;
    QString m_token;
    QWebSocket *m_socket;
    QTimer m_keepalive;
    QTimer m_openTimeout;
    qint64 m_sessionId = 0;
    quint64 m_serial = 0;
    QHash<QString, Reply> m_pending;
    bool m_closed = false;
};
