#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// The classroom's record of one member: presence, classroom properties,
// trophies, devices and lianmai state. One shared object per user id in the
// member registry; handlers change it in place and every panel and tile reads
// the same object.
//
// Main thread.
class ClientMemberStatus
{
public:
    ClientMemberStatus(std::optional<QString> uid, ProtoMsg::MemberProps memPro, qint32 status,
        std::optional<QString> userName);

    qint64 lianmaiTime = 0;
    std::optional<QString> uid;
    ProtoMsg::MemberProps memPro;
    qint32 status = 99; // 0 in the classroom; anything else counts as absent
    std::optional<QString> userName;
    std::optional<quint32> cupNum;
    std::optional<ProtoMsg::DevicesProps> devicePros;
    std::optional<ProtoMsg::MicConnection> studyHubMsg;

    // Merges the fields present in props into memPro.
    void updateProps(const ProtoMsg::MemberProps &props);
    // A lianmai state report: the present remaining time and status go into
    // studyHubMsg (when there is one); a Connected report stamps lianmaiTime
    // with nowSecs whether or not it is stored.
    void updateMicConnection(const ProtoMsg::MicConnection &msg, qint64 nowSecs);
    void updateMicConnection(const ProtoMsg::MicConnection &msg);
};

// How a record travels as a notification's object.
Q_DECLARE_METATYPE(std::shared_ptr<ClientMemberStatus>)
