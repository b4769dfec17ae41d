#pragma once

#include "panels/ClassroomSound.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

// The two sounds of lianmai: the looping hold-on ring while a request waits
// and the short end tone of a refused or withdrawn one. Keeps the user ids
// with a pending request; the ring stops when none is left, or 30 seconds
// after the latest request, whichever comes first. One for the whole run.
//
// Main thread.
class LianmaiAlarmManager : public QObject
{
    Q_OBJECT
public:
    static LianmaiAlarmManager &shared();

    QHash<QString, QString> lianmaiList; // pending user ids, each to itself
    std::unique_ptr<ClassroomSound> holdOnSound; // "lianmaiholdon.wav", looping
    std::unique_ptr<ClassroomSound> endTelSound; // "lianmaiend.wav", once

    // Every operation with an absent user id does nothing.
    void startRinging(const std::optional<QString> &uid);
    void answerRinging(const std::optional<QString> &uid);
    void cancelRinging(const std::optional<QString> &uid);
    // The ring's timer: the ring stops, the pending ids stay.
    void closeVoice();
    // Silence (the signalling connection was lost, or the classroom closes);
    // the pending ids stay for the reconnection.
    void stopAll();
    // The classroom closed: silence, and nothing of its requests is kept for
    // the next one.
    void reset();

    bool isTimerRunning() const { return m_timer.isActive(); }
    // Tests: the sounds again from the current factory, a shorter ring.
    void reloadSounds();
    void setRingTimeoutForTesting(int ms) { m_timeoutMs = ms; }

private:
    LianmaiAlarmManager();
    void settle(const QString &uid);

    QTimer m_timer;
    int m_timeoutMs = 30'000;
};
