/*
 * Creates the one shared manager on the first shared() call.
 */
#include "core/GroupMemberManager.h"

GroupMemberManager &GroupMemberManager::shared()
{
    static GroupMemberManager instance;
    return instance;
}
