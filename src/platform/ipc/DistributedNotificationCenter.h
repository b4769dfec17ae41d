#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Notifications to our helper programs, carried as signals on the session
// bus. A notification "a.b.c.Name" is the signal Name of the interface
// "a.b.c" at the path "/a/b/c"; it carries the object (the receiver's process
// id as decimal text) and the user information as a{sv}, every value with its
// own type. A helper owns its bundle identifier as a bus name: the name has an
// owner exactly while the helper runs, and every post is addressed to that
// owner alone, never broadcast, since the user information can carry tokens.
//
// Main thread.
class DistributedNotificationCenter
{
public:
    static DistributedNotificationCenter &defaultCenter();

    // The process id of the owner of busName; 0 when it has none.
    static qint64 runningPid(const QString &busName);
    // This program's unique name on the session bus (empty without a bus).
    static QString uniqueBusName();

    // Posts name to the owner of busName. The object is the owner's process
    // id as text, "0" when nobody owns the name; then nothing goes on the
    // bus. Answers the object used.
    QString postNotificationName(
        const QString &name, const QString &busName, const QVariantMap &userInfo = {});

    // Starts a helper program detached, telling it which client to obey: this
    // program's bus name and process id ("--client-bus", "--client-pid").
    static bool launchHelper(const QString &program, QString *error = nullptr);
    // The client a helper was started for, read from its arguments; empty
    // name and 0 when they are missing or malformed.
    struct Client
    {
        QString busName;
        qint64 pid = 0;
    };
    static Client clientFromArguments(const QStringList &arguments);

    // Tests see every post here: name, object and user information.
    std::function<void(const QString &, const QString &, const QVariantMap &)> onPostForTesting;

    // The path and interface of a notification name.
    static QString pathOf(const QString &name);
    static QString interfaceOf(const QString &name);
    static QString memberOf(const QString &name);

private:
    DistributedNotificationCenter() = default;
};
