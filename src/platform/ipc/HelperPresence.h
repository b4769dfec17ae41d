#pragma once

#include <QObject>
#include <QString>

class QDBusServiceWatcher;

// Whether one of our helper programs runs, told by the owner of its bus
// name: a helper that ends, even killed outright, leaves the bus and its
// name goes with it. The helpers never answer, so this is all the program
// learns of them.
//
// Main thread.
class HelperPresence : public QObject
{
    Q_OBJECT
public:
    explicit HelperPresence(QObject *parent = nullptr);
    ~HelperPresence() override;

    // Watches busName from now on, dropping an earlier watch: up while it
    // has an owner, gone once that owner leaves. A name that never gets an
    // owner reports nothing.
    void watch(const QString &busName);
    // Nothing more is reported.
    void stop();

Q_SIGNALS:
    void gone();

private:
    void ownerChanged(const QString &owner);

    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_up = false;
};
