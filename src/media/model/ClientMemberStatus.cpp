/*
 * Builds a member's record and merges later reports into it field by field. Protobuf presence
 * decides what changes: a field absent from a report keeps its stored value, so a partial message
 * cannot wipe earlier state. Lianmai reports edit an existing studyHubMsg but do not create one.
 */
#include "media/model/ClientMemberStatus.h"

#include <QDateTime>

ClientMemberStatus::ClientMemberStatus(std::optional<QString> uid_, ProtoMsg::MemberProps memPro_,
    qint32 status_, std::optional<QString> userName_)
    : uid(std::move(uid_))
    , memPro(std::move(memPro_))
    , status(status_)
    , userName(std::move(userName_))
{
}

void ClientMemberStatus::updateProps(const ProtoMsg::MemberProps &props)
{
    if (props.has_speakable())
        memPro.set_speakable(props.speakable());
    if (props.has_actionable())
        memPro.set_actionable(props.actionable());
    if (props.has_stagestatus())
        memPro.set_stagestatus(props.stagestatus());
    if (props.has_handup())
        memPro.set_handup(props.handup());
    if (props.has_handupnumbers())
        memPro.set_handupnumbers(props.handupnumbers());
    if (props.has_role())
        memPro.set_role(props.role());
    if (props.has_upstagetime())
        memPro.set_upstagetime(props.upstagetime());
    if (props.has_inittime())
        memPro.set_inittime(props.inittime());
}

void ClientMemberStatus::updateMicConnection(const ProtoMsg::MicConnection &msg, qint64 nowSecs)
{
    if (msg.has_props()) {
        const ProtoMsg::MicConnectionProps &props = msg.props();
        // mutable_props() creates the props submessage if the stored message had none.
        if (props.has_remainingtime() && studyHubMsg)
            studyHubMsg->mutable_props()->set_remainingtime(props.remainingtime());
        if (props.has_status()) {
            if (studyHubMsg)
                studyHubMsg->mutable_props()->set_status(props.status());
            // Each Connected report moves the time forward, a repeated one too; other statuses
            // leave the last stamp in place.
            if (props.status() == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED)
                lianmaiTime = nowSecs;
        }
    }
    if (msg.has_type() && studyHubMsg)
        studyHubMsg->set_type(msg.type());
}

void ClientMemberStatus::updateMicConnection(const ProtoMsg::MicConnection &msg)
{
    updateMicConnection(msg, QDateTime::currentSecsSinceEpoch());
}
