#pragma once

// The generated classroom message classes, package ProtoMsg.
#include "MemberModuleRoot.pb.h"
#include "TrailAmountModuleRoot.pb.h"
#include "TrailModuleRoot.pb.h"
#include "TrailRedisMoudleRoot.pb.h"
#include "WindowControlRoot.pb.h"

#include <QByteArray>
#include <google/protobuf/message_lite.h>

// Whatever fields are set; required ones are not enforced, as on the client.
inline QByteArray encodeMessage(const google::protobuf::MessageLite &message)
{
    QByteArray bytes(qsizetype(message.ByteSizeLong()), Qt::Uninitialized);
    message.SerializePartialToArray(bytes.data(), int(bytes.size()));
    return bytes;
}
