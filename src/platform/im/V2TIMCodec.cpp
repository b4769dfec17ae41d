/*
 * Translates the IM values to JSON objects and back, with a from function for writing and a to
 * function for reading. Messages build on elements and conversations build on messages, so a
 * change to an element's keys reaches all three. Reading is lenient: a missing or mistyped field
 * becomes an empty string, zero or false unless a default is given, and no error is reported. The
 * functions share no mutable state; the logged-in user is passed down because it decides whose
 * side a message is on.
 */
#include "platform/im/V2TIMCodec.h"

namespace V2TIMCodec {
namespace {
// A missing member becomes an empty object, which toElem() reads back as no operating member.
QJsonObject fromMemberInfo(const std::shared_ptr<V2TIMGroupMemberInfo> &m)
{
    if (!m)
        return {};
    return {{"userID", m->userID}, {"nickName", m->nickName}, {"faceURL", m->faceURL}};
}

std::shared_ptr<V2TIMGroupMemberInfo> toMemberInfo(const QJsonObject &o)
{
    auto m = std::make_shared<V2TIMGroupMemberInfo>();
    m->userID = o.value("userID").toString();
    m->nickName = o.value("nickName").toString();
    m->faceURL = o.value("faceURL").toString();
    return m;
}
} // namespace

QJsonObject fromElem(const V2TIMElem &elem)
{
    QJsonObject o;
    // The variant's alternatives are tried in turn, and "elemType" records which one was found so
    // that toElem() can choose the same one. A new alternative needs a branch in both functions,
    // or it is written as NONE and its content is lost.
    if (const auto *t = std::get_if<V2TIMTextElem>(&elem)) {
        o = {{"elemType", V2TIM_ELEM_TYPE_TEXT}, {"text", t->text}};
    } else if (const auto *c = std::get_if<V2TIMCustomElem>(&elem)) {
        // JSON strings hold text, so the bytes must be valid UTF-8 to come back unchanged. The
        // face element's data follows the same rule.
        o = {{"elemType", V2TIM_ELEM_TYPE_CUSTOM}, {"data", QString::fromUtf8(c->data)}};
    } else if (const auto *i = std::get_if<V2TIMImageElem>(&elem)) {
        QJsonArray list;
        for (const auto &img : i->imageList) {
            list.append(QJsonObject {{"uuid", img->uuid}, {"type", img->type}, {"size", img->size},
                {"width", img->width}, {"height", img->height}, {"url", img->url}});
        }
        o = {{"elemType", V2TIM_ELEM_TYPE_IMAGE}, {"imageList", list}};
    } else if (const auto *f = std::get_if<V2TIMFileElem>(&elem)) {
        // QJsonValue has no unsigned 64-bit form, so the size travels as qint64.
        o = {{"elemType", V2TIM_ELEM_TYPE_FILE}, {"filename", f->filename},
            {"fileSize", qint64(f->fileSize)}, {"uuid", f->uuid}, {"url", f->url}};
    } else if (const auto *face = std::get_if<V2TIMFaceElem>(&elem)) {
        o = {{"elemType", V2TIM_ELEM_TYPE_FACE}, {"index", face->index},
            {"data", QString::fromUtf8(face->data)}};
    } else if (const auto *g = std::get_if<V2TIMGroupTipsElem>(&elem)) {
        QJsonArray members;
        for (const auto &m : g->memberList)
            members.append(fromMemberInfo(m));
        QJsonArray changes;
        for (const auto &c : g->groupChangeInfoList)
            changes.append(QJsonObject {{"type", c->type}, {"value", c->value}});
        // The tip's kind goes under "tipsType". The group's ID is not written here; fromMessage()
        // adds it, as the message carries it too.
        o = {{"elemType", V2TIM_ELEM_TYPE_GROUP_TIPS}, {"tipsType", g->type},
            {"opMember", fromMemberInfo(g->opMember)}, {"memberList", members},
            {"groupChangeInfoList", changes}};
    } else {
        o = {{"elemType", V2TIM_ELEM_TYPE_NONE}};
    }
    return o;
}

V2TIMElem toElem(const QJsonObject &o)
{
    switch (o.value("elemType").toInt()) {
    case V2TIM_ELEM_TYPE_TEXT:
        return V2TIMTextElem {o.value("text").toString()};
    case V2TIM_ELEM_TYPE_CUSTOM:
        return V2TIMCustomElem {o.value("data").toString().toUtf8()};
    case V2TIM_ELEM_TYPE_IMAGE: {
        V2TIMImageElem e;
        for (const QJsonValue &v : o.value("imageList").toArray()) {
            const QJsonObject i = v.toObject();
            auto img = std::make_shared<V2TIMImage>();
            img->uuid = i.value("uuid").toString();
            img->type = i.value("type").toInt();
            img->size = i.value("size").toInt();
            img->width = i.value("width").toInt();
            img->height = i.value("height").toInt();
            img->url = i.value("url").toString();
            e.imageList.append(img);
        }
        return e;
    }
    case V2TIM_ELEM_TYPE_FILE: {
        V2TIMFileElem e;
        e.filename = o.value("filename").toString();
        // A negative size is raised to 0 first; converted directly, -1 would become
        // 18446744073709551615.
        e.fileSize = quint64(std::max<qint64>(0, o.value("fileSize").toInteger()));
        e.uuid = o.value("uuid").toString();
        e.url = o.value("url").toString();
        return e;
    }
    case V2TIM_ELEM_TYPE_FACE:
        return V2TIMFaceElem {o.value("index").toInt(), o.value("data").toString().toUtf8()};
    case V2TIM_ELEM_TYPE_GROUP_TIPS: {
        V2TIMGroupTipsElem e;
        e.groupID = o.value("groupID").toString();
        e.type = o.value("tipsType").toInt();
        // Both an absent member and the empty object written for a null one leave opMember unset,
        // so callers must check it before use.
        if (o.value("opMember").isObject() && !o.value("opMember").toObject().isEmpty())
            e.opMember = toMemberInfo(o.value("opMember").toObject());
        for (const QJsonValue &v : o.value("memberList").toArray())
            e.memberList.append(toMemberInfo(v.toObject()));
        for (const QJsonValue &v : o.value("groupChangeInfoList").toArray()) {
            auto c = std::make_shared<V2TIMGroupChangeInfo>();
            c->type = v.toObject().value("type").toInt();
            c->value = v.toObject().value("value").toString();
            e.groupChangeInfoList.append(c);
        }
        return e;
    }
    default:
        // An unfamiliar type gives an empty element rather than a failure, so the message around
        // it still arrives with its sender, time and IDs.
        return std::monostate {};
    }
}

// Element and message fields share one flat object, and insert() replaces an existing key. A new
// element key must therefore differ from the message keys below, or its value is overwritten.
// isSelf is left out, since it depends on who reads the message.
QJsonObject fromMessage(const V2TIMMessage &m)
{
    QJsonObject o = fromElem(m.elem);
    o.insert("msgID", m.msgID);
    o.insert("seq", m.seq);
    o.insert("timestamp", m.timestamp);
    o.insert("sender", m.sender);
    o.insert("nickName", m.nickName);
    o.insert("faceURL", m.faceURL);
    o.insert("userID", m.userID);
    o.insert("groupID", m.groupID);
    o.insert("isRead", m.isRead);
    return o;
}

V2TIMMessagePtr toMessage(const QJsonObject &o, const QString &loginUser)
{
    auto m = std::make_shared<V2TIMMessage>();
    m->msgID = o.value("msgID").toString();
    m->seq = o.value("seq").toInteger();
    m->timestamp = o.value("timestamp").toInteger();
    m->sender = o.value("sender").toString();
    m->nickName = o.value("nickName").toString();
    m->faceURL = o.value("faceURL").toString();
    m->groupID = o.value("groupID").toString();
    // Without a logged-in user nothing counts as one's own; a plain comparison would match an
    // empty sender with an empty login.
    m->isSelf = !loginUser.isEmpty() && m->sender == loginUser;
    // The peer of a one-to-one message is the other side, whoever sent it.
    const QString to = o.value("userID").toString();
    // With "a" logged in, a message from "a" to "b" takes the recipient "b", and one from "b" to
    // "a" takes the sender "b", so both name the same peer. A group message gets no peer, even
    // when the object carries a "userID".
    if (m->groupID.isEmpty())
        m->userID = m->isSelf ? to : m->sender;
    m->isRead = o.value("isRead").toBool();
    m->elem = toElem(o);
    // The tip repeats its message's group ID, so code handed only the element still knows the
    // group.
    if (auto *tips = std::get_if<V2TIMGroupTipsElem>(&m->elem))
        tips->groupID = m->groupID;
    return m;
}

// Keeps the order and length of the array: an entry that is not an object still yields a message,
// with empty fields.
QList<V2TIMMessagePtr> toMessages(const QJsonArray &a, const QString &loginUser)
{
    QList<V2TIMMessagePtr> list;
    for (const QJsonValue &v : a)
        list.append(toMessage(v.toObject(), loginUser));
    return list;
}

QJsonObject fromConversation(const V2TIMConversation &c)
{
    QJsonObject o {{"conversationID", c.conversationID}, {"type", c.type}, {"userID", c.userID},
        {"groupID", c.groupID}, {"showName", c.showName}, {"faceUrl", c.faceUrl},
        {"unreadCount", c.unreadCount}};
    // The key is left out when there is no last message, and toConversation() then leaves the
    // pointer null. Writing an empty object instead would come back as a blank message.
    if (c.lastMessage)
        o.insert("lastMessage", fromMessage(*c.lastMessage));
    return o;
}

// The login matters only for the last message, whose isSelf and peer depend on it; the
// conversation's own IDs are taken as they stand.
V2TIMConversationPtr toConversation(const QJsonObject &o, const QString &loginUser)
{
    auto c = std::make_shared<V2TIMConversation>();
    c->conversationID = o.value("conversationID").toString();
    c->type = o.value("type").toInt();
    c->userID = o.value("userID").toString();
    c->groupID = o.value("groupID").toString();
    c->showName = o.value("showName").toString();
    c->faceUrl = o.value("faceUrl").toString();
    c->unreadCount = o.value("unreadCount").toInt();
    if (o.value("lastMessage").isObject())
        c->lastMessage = toMessage(o.value("lastMessage").toObject(), loginUser);
    return c;
}

QList<V2TIMConversationPtr> toConversations(const QJsonArray &a, const QString &loginUser)
{
    QList<V2TIMConversationPtr> list;
    for (const QJsonValue &v : a)
        list.append(toConversation(v.toObject(), loginUser));
    return list;
}

QJsonObject fromMember(const V2TIMGroupMemberFullInfo &m)
{
    return {
        {"userID", m.userID}, {"nickName", m.nickName}, {"faceURL", m.faceURL}, {"role", m.role}};
}

std::shared_ptr<V2TIMGroupMemberFullInfo> toMember(const QJsonObject &o)
{
    auto m = std::make_shared<V2TIMGroupMemberFullInfo>();
    m->userID = o.value("userID").toString();
    m->nickName = o.value("nickName").toString();
    m->faceURL = o.value("faceURL").toString();
    // A missing or non-integer role falls back to the MEMBER constant rather than to 0, the usual
    // default of toInt().
    m->role = o.value("role").toInt(V2TIM_GROUP_MEMBER_ROLE_MEMBER);
    return m;
}

// Custom values are bytes in memory and text in JSON, so they too must be valid UTF-8 to survive
// the trip. They sit in an object of their own, where their keys cannot clash with the group's
// fields.
QJsonObject fromGroupInfo(const V2TIMGroupInfo &info)
{
    QJsonObject custom;
    for (auto it = info.customInfo.cbegin(); it != info.customInfo.cend(); ++it)
        custom.insert(it.key(), QString::fromUtf8(it.value()));
    return {{"groupID", info.groupID}, {"groupType", info.groupType}, {"groupName", info.groupName},
        {"owner", info.owner}, {"faceURL", info.faceURL}, {"memberCount", info.memberCount},
        {"customInfo", custom}};
}

std::shared_ptr<V2TIMGroupInfo> toGroupInfo(const QJsonObject &o)
{
    auto info = std::make_shared<V2TIMGroupInfo>();
    info->groupID = o.value("groupID").toString();
    info->groupType = o.value("groupType").toString();
    info->groupName = o.value("groupName").toString();
    info->owner = o.value("owner").toString();
    info->faceURL = o.value("faceURL").toString();
    info->memberCount = o.value("memberCount").toInt();
    const QJsonObject custom = o.value("customInfo").toObject();
    // A custom value that is not a string is kept under its key with empty bytes.
    for (auto it = custom.begin(); it != custom.end(); ++it)
        info->customInfo.insert(it.key(), it.value().toString().toUtf8());
    return info;
}

std::shared_ptr<V2TIMUserFullInfo> toUser(const QJsonObject &o)
{
    auto u = std::make_shared<V2TIMUserFullInfo>();
    u->userID = o.value("userID").toString();
    u->nickName = o.value("nickName").toString();
    u->faceURL = o.value("faceURL").toString();
    return u;
}

// "c2c_42" gives V2TIM_C2C and "42"; "group_7" gives V2TIM_GROUP and "7". A bare prefix such as
// "c2c_" is refused, so a true result means a non-empty ID. On false neither output is written, so
// callers must test the result first; both pointers must be valid. Only the leading prefix is
// removed, and later underscores stay part of the ID.
bool splitConversationID(const QString &conversationID, int *type, QString *id)
{
    static const QString c2c = QStringLiteral("c2c_");
    static const QString group = QStringLiteral("group_");
    if (conversationID.startsWith(c2c) && conversationID.size() > c2c.size()) {
        *type = V2TIM_C2C;
        *id = conversationID.mid(c2c.size());
        return true;
    }
    if (conversationID.startsWith(group) && conversationID.size() > group.size()) {
        *type = V2TIM_GROUP;
        *id = conversationID.mid(group.size());
        return true;
    }
    return false;
}

} // namespace V2TIMCodec
