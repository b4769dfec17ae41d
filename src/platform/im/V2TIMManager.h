#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// The instant-messaging service as the program calls it: initialise with the
// application id and a log level, log in with a user id and its signature,
// log out. Its backend is the service's IM endpoint (TALIRO_IM_ENDPOINT).
//
// Main thread: every call is made there and every completion runs there.
class V2TIMManager : public QObject
{
    Q_OBJECT
public:
    enum LoginStatus { LoggedIn = 1, LoggingIn = 2, LoggedOut = 3 };

    using Succ = std::function<void()>;
    using Fail = std::function<void(int code, const QString &desc)>;

    // Error codes of the service that the program may meet.
    static constexpr int ErrSdkNotInitialized = 6013;
    static constexpr int ErrInvalidParameters = 6017;
    static constexpr int ErrNetwork = 6200;
    static constexpr int ErrUserSigInvalid = 70001;

    static V2TIMManager &sharedInstance();

    bool initSDK(qint64 sdkAppID, int logLevel);
    bool isInitialized() const { return m_sdkAppID != 0; }
    qint64 sdkAppID() const { return m_sdkAppID; }
    int logLevel() const { return m_logLevel; }

    void login(const QString &userID, const QString &userSig, Succ succ, Fail fail);
    void logout(Succ succ, Fail fail);

    QString getLoginUser() const { return m_loginUser; }
    LoginStatus getLoginStatus() const { return m_status; }

    // Tests: back to the state before initSDK.
    void resetForTesting();

Q_SIGNALS:
    void loginStatusChanged(V2TIMManager::LoginStatus status);

private:
    V2TIMManager();
    void post(const QString &path, const QJsonObject &body,
        std::function<void(int code, const QString &desc)> done);
    void setStatus(LoginStatus status);

    QNetworkAccessManager *m_nam = nullptr;
    qint64 m_sdkAppID = 0;
    int m_logLevel = 0;
    QString m_loginUser;
    LoginStatus m_status = LoggedOut;
    quint64 m_generation = 0; // a newer login or logout outdates older replies
};
