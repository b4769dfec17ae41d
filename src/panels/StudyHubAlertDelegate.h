#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QList>
#include <memory>
#include <optional>

class ClientMemberStatus;
class StudyHubAlertView;

// The roles of the lianmai dialog; only the panel (sendMultiLianmai) and the
// request alert (receiveApplyLianmai) are ever shown.
enum class StudyAlertAction {
    sendSingleLianmai = 100,
    endSingleLianmai = 101,
    sendMultiLianmai = 103,
    endMultiLianmai = 104,
    receiveApplyLianmai = 105,
    timeOutLianmai = 106,
};

// What the lianmai dialog reports to the classroom; the dialog sends nothing.
class StudyHubAlertDelegate
{
public:
    virtual ~StudyHubAlertDelegate() = default;
    virtual void answerMicConnectionRequest(bool confirmed, StudyAlertAction action,
        const std::optional<QList<ProtoMsg::MicConnection>> &messages, StudyHubAlertView *alert)
        = 0;
    virtual void toggleMicConnection(const std::shared_ptr<ClientMemberStatus> &member) = 0;
};
