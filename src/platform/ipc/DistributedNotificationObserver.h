#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QDBusMessage;
class QDBusServiceWatcher;

// The receiving side of DistributedNotificationCenter, for a helper program:
// it owns its bundle identifier on the session bus and hears the named
// notifications addressed to its own process id. It obeys only the program
// that launched it (its bus name and process id, passed at launch): posts from
// anyone else are refused, and when that program leaves the bus clientGone is
// called.
//
// Main thread.
class DistributedNotificationObserver : public QObject
{
    Q_OBJECT
public:
    DistributedNotificationObserver(
        const QString &busName, const QStringList &names, QObject *parent = nullptr);
    ~DistributedNotificationObserver() override;

    // The launching client. Answers false (and obeys nobody) when the bus
    // name is not owned by that process.
    bool setClient(const QString &clientBusName, qint64 clientPid);
    // Takes the bus name and starts listening; false when the bus or the name
    // is not available.
    bool start();

    // A notification from the client, addressed to this process.
    std::function<void(const QString &name, const QVariantMap &userInfo)> onNotification;
    // The client left the bus.
    std::function<void()> onClientGone;
    // A notification refused, with the reason (for the log).
    std::function<void(const QString &name, const QString &reason)> onRefused;

    QString objectText() const { return m_objectText; }

private Q_SLOTS:
    void handleSignal(const QDBusMessage &message);

private:
    QString m_busName;
    QStringList m_names;
    QString m_objectText;
    QString m_clientBusName;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_started = false;
};
