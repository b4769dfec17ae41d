/*
 * Rings while lianmai requests wait and plays a tone when one is answered. startRinging() adds the
 * user id and restarts the single-shot timer; answerRinging() and cancelRinging() remove the id
 * through settle(), which stops the ring once none is left. A sound that could not be made stays
 * null, and the other methods then go on without it.
 */
#include "panels/LianmaiAlarmManager.h"

#include "core/Log.h"

LianmaiAlarmManager &LianmaiAlarmManager::shared()
{
    // Never deleted, so its timer and sounds are not destroyed among the statics at exit.
    static LianmaiAlarmManager *instance = new LianmaiAlarmManager;
    return *instance;
}

LianmaiAlarmManager::LianmaiAlarmManager()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LianmaiAlarmManager::closeVoice);
    reloadSounds();
}

void LianmaiAlarmManager::reloadSounds()
{
    holdOnSound = ClassroomSound::make(QStringLiteral("lianmaiholdon.wav"), true);
    consoleLog(holdOnSound ? QStringLiteral("holdSound initSucceed")
                           : QStringLiteral("holdSound initFailed"));
    endTelSound = ClassroomSound::make(QStringLiteral("lianmaiend.wav"), false);
    consoleLog(endTelSound ? QStringLiteral("endTelSound initSucceed")
                           : QStringLiteral("endTelSound initFailed"));
}

void LianmaiAlarmManager::startRinging(const std::optional<QString> &uid)
{
    if (!uid)
        return;
    // Keyed by user id: two requests from one user leave one entry, which a single settle()
    // removes.
    lianmaiList.insert(*uid, *uid);
    if (!holdOnSound)
        consoleLog(QStringLiteral("holdOnSound is nil"));
    else if (!holdOnSound->isPlaying())
        holdOnSound->play();
    // Every request gives the ring its full time again.
    m_timer.start(m_timeoutMs);
}

void LianmaiAlarmManager::answerRinging(const std::optional<QString> &uid)
{
    if (!uid)
        return;
    if (endTelSound)
        endTelSound->play();
    else
        consoleLog(QStringLiteral("endTelSound is nil"));
    settle(*uid);
}

void LianmaiAlarmManager::cancelRinging(const std::optional<QString> &uid)
{
    if (!uid)
        return;
    settle(*uid);
}

void LianmaiAlarmManager::settle(const QString &uid)
{
    // The timer is left running: a new request restarts it, and if it fires in silence it merely
    // stops the ring again.
    lianmaiList.remove(uid);
    if (lianmaiList.isEmpty() && holdOnSound)
        holdOnSound->stop();
}

void LianmaiAlarmManager::closeVoice()
{
    if (holdOnSound)
        holdOnSound->stop();
}

void LianmaiAlarmManager::stopAll()
{
    m_timer.stop();
    if (holdOnSound)
        holdOnSound->stop();
    if (endTelSound)
        endTelSound->stop();
}

void LianmaiAlarmManager::reset()
{
    stopAll();
    lianmaiList.clear();
}
