#pragma once

// A value a callback captures to tell how many copies of it exist: a
// callback destroyed while it runs shows as one copy fewer.
struct LiveSentinel
{
    static inline int live = 0;

    LiveSentinel() { ++live; }
    LiveSentinel(const LiveSentinel &) { ++live; }
    LiveSentinel &operator=(const LiveSentinel &) = default;
    ~LiveSentinel() { --live; }
};
