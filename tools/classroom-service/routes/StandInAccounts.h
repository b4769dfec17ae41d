#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class ClassroomService;
struct RecordedRequest;

// The stand-in's users and what it has issued to them: access tokens, SMS
// codes, IM signatures, upload tokens and the stored avatars. One per service.
class StandInAccounts : public QObject
{
    Q_OBJECT
public:
    struct Account
    {
        QString account;
        QString password;
        QString userId;
        QString name;
        QString gender;
        QString mobile;
        QString orgName;
        QString orgId;
        QString userType;
        QString headImageKey;
    };

    // Every SMS code the stand-in sends.
    static inline const QString smsCode = QStringLiteral("123456");

    static StandInAccounts &of(ClassroomService &service);

    QList<Account> &accounts() { return m_accounts; }
    Account *byAccount(const QString &account);
    Account *byMobile(const QString &mobile);
    Account *byUserId(const QString &userId);

    QString issueToken(const Account &account);
    // The account of the request's access_token (query or form), or nullptr.
    Account *authorised(const RecordedRequest &request);

    QString issueImSig(const QString &userId);
    bool imSigValid(const QString &userId, const QString &sig) const;
    QSet<QString> &imOnline() { return m_imOnline; }

    QSet<QString> &smsSentTo() { return m_smsSentTo; }

    QString issueUploadToken(const QString &key);
    bool uploadTokenValid(const QString &token) const { return m_uploadTokens.contains(token); }
    QHash<QString, QByteArray> &storedObjects() { return m_objects; }
    // Uploads and avatar choices outlive the service in its database.
    void storeObject(const QString &key, const QByteArray &data);
    void setHeadImageKey(Account &account, const QString &key);
    QString objectAddress(const QString &key) const;

private:
    explicit StandInAccounts(ClassroomService &service);
    void loadStored();

    ClassroomService &m_service;
    QList<Account> m_accounts;
    QHash<QString, QString> m_tokens; // token -> user id
    QHash<QString, QString> m_imSigs; // user id -> latest signature
    QSet<QString> m_imOnline;
    QSet<QString> m_smsSentTo;
    QHash<QString, QString> m_uploadTokens; // token -> key
    QHash<QString, QByteArray> m_objects;
    int m_serial = 0;
};
