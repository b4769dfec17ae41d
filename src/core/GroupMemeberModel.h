#pragma once

#include <memory>

// The IM layer's member record (user id, nick name, avatar address, role);
// defined there.
class V2TIMGroupMemberFullInfo;

// One member row of an IM group: the member list of the group panel and the
// chat's mention list.
struct GroupMemeberModel
{
    std::shared_ptr<const V2TIMGroupMemberFullInfo> userProfile;
    bool isGroupOwer = false; // the IM role 400
};
