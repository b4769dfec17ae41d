#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>

// The class break as the server last described it: whether the teacher may
// decline a break, and whether one is running. Shared by every view of the
// classroom; both go back to false when the classroom is left.
//
// Main thread.
class LiveRoomClassRestManager
{
public:
    static LiveRoomClassRestManager &shared();

    bool forceToRest = false;
    bool isRestNow = false;
    // The reminder the card last showed (its break's end, and whether it was
    // forced): the room's history gives a reminder again at every
    // reconnect, and one reminder is shown once.
    std::optional<std::pair<qint64, bool>> reminded;

    void reset();

    // Milliseconds since 1970; tests fix the clock.
    qint64 nowMs() const;
    void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    LiveRoomClassRestManager() = default;
    std::function<qint64()> m_clock;
};
