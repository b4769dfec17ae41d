/*
 * Keeps the demo users and what was issued to them in memory, with a database behind the parts
 * that must outlast a restart. Lookups read memory only; a lasting change goes to memory and then
 * to the database, which is read back once at construction. Access tokens map to user ids, and
 * each id is resolved against the account list when a request comes in. One serial number is
 * shared by access tokens, IM signatures and upload tokens. Upload tokens, the online set and the
 * SMS set are not stored.
 */
#include "classroom-service/routes/StandInAccounts.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QUuid>

// The instance is a direct child of the service, which therefore both finds it again on later
// calls and owns it. The reference holds as long as the service lives.
StandInAccounts &StandInAccounts::of(ClassroomService &service)
{
    if (auto *existing
        = service.findChild<StandInAccounts *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new StandInAccounts(service);
}

StandInAccounts::StandInAccounts(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    // Demo users: a teacher, a study planner and a study manager.
    m_accounts = {
        {"teacher01", "123456", "10001", QStringLiteral("李老师"), "female", "13800000001",
            QStringLiteral("塔里罗教育"), "9", "2", QString()},
        {"planner01", "123456", "10002", QStringLiteral("王学规"), "male", "13800000002",
            QStringLiteral("塔里罗教育"), "9", "3", QString()},
        {"manager01", "123456", "10003", QStringLiteral("赵学管"), "female", "13800000003",
            QStringLiteral("塔里罗教育"), "9", "4", QString()},
    };
    // The accounts must be in place by now, because stored avatars are attached by looking their
    // users up in m_accounts.
    loadStored();
}

// Loads three groups in turn, each after its own migration. A failed migration returns at once,
// which keeps what was read before it and leaves the later groups empty: if im_signatures fails,
// avatars are there but neither signatures nor access tokens are.
void StandInAccounts::loadStored()
{
    StandInDatabase &db = StandInDatabase::of(m_service);
    if (!db.migrate(QStringLiteral("accounts"),
            {{QStringLiteral("CREATE TABLE uploaded_objects (key TEXT PRIMARY KEY,"
                             " body BLOB NOT NULL)"),
                QStringLiteral("CREATE TABLE head_images (user_id TEXT PRIMARY KEY,"
                               " object_key TEXT NOT NULL)")}}))
        return;
    QSqlQuery objects = db.exec(QStringLiteral("SELECT key, body FROM uploaded_objects"));
    while (objects.next())
        m_objects.insert(objects.value(0).toString(), objects.value(1).toByteArray());
    QSqlQuery heads = db.exec(QStringLiteral("SELECT user_id, object_key FROM head_images"));
    while (heads.next()) {
        // A stored row whose user is not in the account list is passed over.
        if (Account *a = byUserId(heads.value(0).toString()))
            a->headImageKey = heads.value(1).toString();
    }
    // A client keeps its IM signature across the service's restarts and
    // logs in with it again: the signatures issued stay valid.
    if (!db.migrate(QStringLiteral("im_signatures"),
            {{QStringLiteral("CREATE TABLE im_signatures (user_id TEXT PRIMARY KEY,"
                             " sig TEXT NOT NULL)")}}))
        return;
    QSqlQuery sigs = db.exec(QStringLiteral("SELECT user_id, sig FROM im_signatures"));
    while (sigs.next())
        m_imSigs.insert(sigs.value(0).toString(), sigs.value(1).toString());
    // So do the access tokens: a signed-in client goes on with its token.
    if (!db.migrate(QStringLiteral("access_tokens"),
            {{QStringLiteral("CREATE TABLE access_tokens (token TEXT PRIMARY KEY,"
                             " user_id TEXT NOT NULL)")}}))
        return;
    QSqlQuery tokens = db.exec(QStringLiteral("SELECT token, user_id FROM access_tokens"));
    while (tokens.next())
        m_tokens.insert(tokens.value(0).toString(), tokens.value(1).toString());
}

// The key is unique in the hash and in the table, so a second upload under the same key replaces
// the first in both.
void StandInAccounts::storeObject(const QString &key, const QByteArray &data)
{
    m_objects.insert(key, data);
    StandInDatabase::of(m_service).exec(
        QStringLiteral("INSERT OR REPLACE INTO uploaded_objects (key, body) VALUES (?, ?)"),
        {key, data});
}

void StandInAccounts::setHeadImageKey(Account &account, const QString &key)
{
    account.headImageKey = key;
    StandInDatabase::of(m_service).exec(
        QStringLiteral("INSERT OR REPLACE INTO head_images (user_id, object_key) VALUES (?, ?)"),
        {account.userId, key});
}

// The pointer leads into m_accounts, so changes made through it reach the stored account, and it
// holds only until entries are added to or removed from that list. The same goes for the two
// lookups below.
StandInAccounts::Account *StandInAccounts::byAccount(const QString &account)
{
    for (auto &a : m_accounts)
        if (a.account == account)
            return &a;
    return nullptr;
}

StandInAccounts::Account *StandInAccounts::byMobile(const QString &mobile)
{
    for (auto &a : m_accounts)
        if (a.mobile == mobile)
            return &a;
    return nullptr;
}

StandInAccounts::Account *StandInAccounts::byUserId(const QString &userId)
{
    for (auto &a : m_accounts)
        if (a.userId == userId)
            return &a;
    return nullptr;
}

// Earlier tokens are not withdrawn, so one user can hold several that all work. For user 10001 and
// serial 7 the token is "tk+10001/7", then eight hex digits, then "=".
QString StandInAccounts::issueToken(const Account &account)
{
    // Includes characters that a careless form encoding would garble.
    // Unique across restarts of one data folder, which keeps the earlier ones.
    const QString token = QStringLiteral("tk+%1/%2%3=")
                              .arg(account.userId)
                              .arg(++m_serial)
                              .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    m_tokens.insert(token, account.userId);
    StandInDatabase::of(m_service).exec(
        QStringLiteral("INSERT OR REPLACE INTO access_tokens (token, user_id) VALUES (?, ?)"),
        {token, account.userId});
    return token;
}

// The form is read only when the query has no token, so a wrong token in the query fails even if
// the form holds a good one. The result is also nullptr when the token is known but its user is
// not in the account list.
StandInAccounts::Account *StandInAccounts::authorised(const RecordedRequest &request)
{
    const QString key = QStringLiteral("access_token");
    QString token = request.query().queryItemValue(key, QUrl::FullyDecoded);
    if (token.isEmpty())
        token = request.form().queryItemValue(key, QUrl::FullyDecoded);
    const auto it = m_tokens.constFind(token);
    return it == m_tokens.cend() ? nullptr : byUserId(it.value());
}

// Keeps one signature per user: a new one replaces the old in the hash and in the table, and the
// old one stops being valid at once.
QString StandInAccounts::issueImSig(const QString &userId)
{
    // Unique across restarts, where the serial starts again.
    const QString sig = QStringLiteral("imsig-%1-%2-%3")
                            .arg(userId)
                            .arg(++m_serial)
                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    m_imSigs.insert(userId, sig);
    StandInDatabase::of(m_service).exec(
        QStringLiteral("INSERT OR REPLACE INTO im_signatures (user_id, sig) VALUES (?, ?)"),
        {userId, sig});
    return sig;
}

bool StandInAccounts::imSigValid(const QString &userId, const QString &sig) const
{
    // value() gives an empty string for a user who has no signature, so without the first test an
    // empty signature would pass for such a user.
    return !sig.isEmpty() && m_imSigs.value(userId) == sig;
}

QString StandInAccounts::issueUploadToken(const QString &key)
{
    // The key is filled in last, so a sequence such as "%1" inside it is left alone. Serial 5 and
    // key "a.png" give "up-5:a.png"; the serial keeps two tokens for the same key apart.
    const QString token = QStringLiteral("up-%1:%2").arg(++m_serial).arg(key);
    m_uploadTokens.insert(token, key);
    return token;
}

QString StandInAccounts::objectAddress(const QString &key) const
{
    // Nothing is put between the parts, so the base has to end in a slash.
    return m_service.httpBase() + QStringLiteral("upload/objects/") + key;
}
