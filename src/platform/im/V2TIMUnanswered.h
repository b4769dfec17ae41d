#pragma once

#include "platform/im/V2TIMManager.h"

// A failure that says nothing of what the service did: no answer came, the
// network is down, or nobody is signed in yet. What was asked may still be
// done, so it is learnt or asked again rather than told as refused.
inline bool imUnanswered(int code)
{
    return code == V2TIMManager::ErrNoAnswer || code == V2TIMManager::ErrNetwork
        || code == V2TIMManager::ErrNotLoggedIn;
}
