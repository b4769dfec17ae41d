#pragma once

#include "api/UpdateGate.h"

#include <QString>
#include <QVariant>

class Updater;

// The update check of each launch: compares the running version with the
// published version file and starts the update framework when it is behind.
// When the running version is older than the oldest usable one, the update
// is forced and the login refuses to sign in (through UpdateGate, which
// AppServices::install() points at the shared instance).
//
// Main thread.
class UpdateManager : public UpdateGate
{
public:
    static UpdateManager &shared();

    bool isForced() const override { return m_isForced; }
    // Automatic checks off, then a check now.
    void checkForUpdatesNow() override;

    // The version file's reply (a map, or nothing). Without a "data" map with
    // "latestVersion" and "lastUseable" texts, or without a running version,
    // nothing happens.
    void checkVersion(const QVariant &reply);

    // Tests.
    void setUpdaterForTesting(Updater *updater) { m_updater = updater; }
    void setRunningVersionForTesting(const QString &version) { m_runningVersion = version; }
    void resetForTesting();

private:
    UpdateManager() = default;
    Updater &updater() const;
    QString runningVersion() const;

    bool m_isForced = false;
    Updater *m_updater = nullptr;
    QString m_runningVersion;
};
