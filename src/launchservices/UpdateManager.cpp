/*
 * Compares the running version with the published one, starts the updater when it is behind, and
 * records in m_isForced whether the user must update. checkVersion drives this from the server's
 * reply. The version and the updater are fetched through accessors that prefer a test override and
 * otherwise fall back to the application's own.
 */
#include "launchservices/UpdateManager.h"

#include "platform/updater/SoftwareUpdater.h"
#include "platform/updater/VersionCompare.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QVariantMap>

UpdateManager &UpdateManager::shared()
{
    static UpdateManager *instance = new UpdateManager;
    return *instance;
}

Updater &UpdateManager::updater() const
{
    return m_updater ? *m_updater : SoftwareUpdater::sharedUpdater();
}

QString UpdateManager::runningVersion() const
{
    return m_runningVersion.isNull() ? QCoreApplication::applicationVersion() : m_runningVersion;
}

void UpdateManager::resetForTesting()
{
    m_isForced = false;
    m_updater = nullptr;
    m_runningVersion = QString();
}

void UpdateManager::checkForUpdatesNow()
{
    updater().setAutomaticallyChecksForUpdates(false);
    updater().checkForUpdates(nullptr);
}

void UpdateManager::checkVersion(const QVariant &reply)
{
    // A reply that is neither a JSON object nor a map becomes an empty map here, so the "data"
    // check below ends the call.
    const QVariantMap map = reply.typeId() == QMetaType::QJsonObject
        ? reply.toJsonObject().toVariantMap()
        : reply.toMap();
    const QVariant dataValue = map.value(QStringLiteral("data"));
    if (dataValue.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap data = dataValue.toMap();
    const QVariant latest = data.value(QStringLiteral("latestVersion"));
    const QVariant usable = data.value(QStringLiteral("lastUseable"));
    const QString local = runningVersion();
    if (latest.typeId() != QMetaType::QString || usable.typeId() != QMetaType::QString
        || local.isEmpty())
        return;

    // With local 1.2.0, lastUseable 1.3.0 and latestVersion 1.5.0 this branch forces the update;
    // with local 1.4.0 the next branch runs and "force" decides.
    if (VersionCompare::compare(local, usable.toString()) < 0) {
        m_isForced = true;
        checkForUpdatesNow();
    } else if (VersionCompare::compare(local, latest.toString()) < 0) {
        checkForUpdatesNow();
        const QVariant force = data.value(QStringLiteral("force"));
        // A "force" that is missing or not a bool leaves m_isForced at its earlier value.
        if (force.typeId() == QMetaType::Bool)
            m_isForced = force.toBool();
    } else {
        m_isForced = false;
    }
}
