#pragma once

// The generated classroom message classes, package ProtoMsg.
#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QByteArray>
#include <google/protobuf/message_lite.h>

// Whatever fields are set; required ones are not enforced, as on the client.
inline QByteArray encodeMessage(const google::protobuf::MessageLite &message)
{
    QByteArray bytes(qsizetype(message.ByteSizeLong()), Qt::Uninitialized);
    message.SerializePartialToArray(bytes.data(), int(bytes.size()));
    return bytes;
}
