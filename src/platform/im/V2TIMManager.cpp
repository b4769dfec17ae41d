#include "platform/im/V2TIMManager.h"

#include "core/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int kTimeoutMs = 15000;
}

V2TIMManager &V2TIMManager::sharedInstance()
{
    static V2TIMManager *instance = new V2TIMManager;
    return *instance;
}

V2TIMManager::V2TIMManager()
    : QObject(QCoreApplication::instance())
    , m_nam(new QNetworkAccessManager(this))
{
}

bool V2TIMManager::initSDK(qint64 sdkAppID, int logLevel)
{
    if (sdkAppID <= 0)
        return false;
    m_sdkAppID = sdkAppID;
    m_logLevel = logLevel;
    return true;
}

void V2TIMManager::resetForTesting()
{
    ++m_generation;
    m_sdkAppID = 0;
    m_logLevel = 0;
    m_loginUser.clear();
    m_status = LoggedOut;
}

void V2TIMManager::setStatus(LoginStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT loginStatusChanged(status);
}

void V2TIMManager::login(const QString &userID, const QString &userSig, Succ succ, Fail fail)
{
    auto failNow = [fail](int code, const QString &desc) {
        // Completions never run inside the call that started them.
        QMetaObject::invokeMethod(
            &sharedInstance(),
            [fail, code, desc] {
                if (fail)
                    fail(code, desc);
            },
            Qt::QueuedConnection);
    };
    if (!isInitialized())
        return failNow(ErrSdkNotInitialized, QStringLiteral("sdk not initialized"));
    if (userID.isEmpty() || userSig.isEmpty())
        return failNow(ErrInvalidParameters, QStringLiteral("invalid userID or userSig"));

    const quint64 generation = ++m_generation;
    setStatus(LoggingIn);
    const QJsonObject body {{QStringLiteral("sdkAppId"), QString::number(m_sdkAppID)},
        {QStringLiteral("userId"), userID}, {QStringLiteral("userSig"), userSig}};
    post(QStringLiteral("/login"), body,
        [this, generation, userID, succ, fail](int code, const QString &desc) {
            if (generation != m_generation)
                return; // a later login or logout took over
            if (code == 0) {
                m_loginUser = userID;
                setStatus(LoggedIn);
                if (succ)
                    succ();
            } else {
                m_loginUser.clear();
                setStatus(LoggedOut);
                if (fail)
                    fail(code, desc);
            }
        });
}

void V2TIMManager::logout(Succ succ, Fail fail)
{
    ++m_generation; // outdates a login in flight
    const QString user = m_loginUser;
    m_loginUser.clear();
    setStatus(LoggedOut);
    if (!isInitialized() || user.isEmpty()) {
        // Nobody logged in: nothing to tell the service.
        QMetaObject::invokeMethod(
            this,
            [succ] {
                if (succ)
                    succ();
            },
            Qt::QueuedConnection);
        return;
    }
    post(QStringLiteral("/logout"),
        QJsonObject {{QStringLiteral("sdkAppId"), QString::number(m_sdkAppID)},
            {QStringLiteral("userId"), user}},
        [succ, fail](int code, const QString &desc) {
            if (code == 0) {
                if (succ)
                    succ();
            } else if (fail) {
                fail(code, desc);
            }
        });
}

void V2TIMManager::post(const QString &path, const QJsonObject &body,
    std::function<void(int code, const QString &desc)> done)
{
    QString base = ServiceEndpoints::imEndpoint();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest req(QUrl(base + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = m_nam->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        const QByteArray data = reply->readAll();
        const QJsonObject obj = QJsonDocument::fromJson(data).object();
        if (obj.contains(QStringLiteral("ErrorCode"))) {
            done(obj.value(QStringLiteral("ErrorCode")).toInt(),
                obj.value(QStringLiteral("ErrorInfo")).toString());
            return;
        }
        const QString why = reply->error() != QNetworkReply::NoError
            ? reply->errorString()
            : QStringLiteral("unexpected reply from the IM service");
        done(ErrNetwork, why);
    });
}
