#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

// The values of the instant-messaging service as the program reads them.
// Conversations, messages and profiles travel as shared pointers: the
// conversation list and the chat rows hold the same objects.

enum V2TIMElemType {
    V2TIM_ELEM_TYPE_NONE = 0,
    V2TIM_ELEM_TYPE_TEXT = 1,
    V2TIM_ELEM_TYPE_CUSTOM = 2,
    V2TIM_ELEM_TYPE_IMAGE = 3,
    V2TIM_ELEM_TYPE_FILE = 6,
    V2TIM_ELEM_TYPE_FACE = 8,
    V2TIM_ELEM_TYPE_GROUP_TIPS = 9,
};

enum V2TIMConversationType { V2TIM_C2C = 1, V2TIM_GROUP = 2 };

enum V2TIMImageType {
    V2TIM_IMAGE_TYPE_ORIGIN = 1,
    V2TIM_IMAGE_TYPE_THUMB = 2,
    V2TIM_IMAGE_TYPE_LARGE = 4,
};

enum V2TIMGroupTipsType {
    V2TIM_GROUP_TIPS_TYPE_JOIN = 1,
    V2TIM_GROUP_TIPS_TYPE_INVITE = 2,
    V2TIM_GROUP_TIPS_TYPE_QUIT = 3,
    V2TIM_GROUP_TIPS_TYPE_KICKED = 4,
    V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE = 7,
};

enum V2TIMGroupInfoChangeType { V2TIM_GROUP_INFO_CHANGE_TYPE_NAME = 1 };

enum V2TIMGroupMemberRole {
    V2TIM_GROUP_MEMBER_ROLE_MEMBER = 200,
    V2TIM_GROUP_MEMBER_ROLE_ADMIN = 300,
    V2TIM_GROUP_MEMBER_ROLE_SUPER = 400, // the owner
};

enum V2TIMGroupMemberFilter { V2TIM_GROUP_MEMBER_FILTER_ALL = 0x00 };

enum V2TIMMessageGetType { V2TIM_GET_CLOUD_OLDER_MSG = 1 };

using V2TIMSucc = std::function<void()>;
using V2TIMFail = std::function<void(int code, const QString &desc)>;
using V2TIMProgress = std::function<void(quint32 percent)>;

struct V2TIMTextElem
{
    QString text;
};

struct V2TIMCustomElem
{
    QByteArray data; // UTF-8 JSON {"type", "data"}
};

struct V2TIMImage
{
    QString uuid;
    int type = V2TIM_IMAGE_TYPE_ORIGIN;
    int size = 0;
    int width = 0;
    int height = 0;
    QString url;

    // Saves the picture at path; completions on the main thread.
    void downloadImage(const QString &path, const V2TIMProgress &progress, const V2TIMSucc &succ,
        const V2TIMFail &fail) const;
};

struct V2TIMImageElem
{
    QString path; // the local file, for pictures sent from here
    QList<std::shared_ptr<V2TIMImage>> imageList; // original, thumbnail, large
};

struct V2TIMFileElem
{
    QString path;
    QString filename;
    QString uuid;
    quint64 fileSize = 0;
    QString url; // where the service keeps it

    void getUrl(const std::function<void(const QString &url)> &urlCallback) const;
};

struct V2TIMFaceElem
{
    int index = 0;
    QByteArray data;
};

struct V2TIMGroupMemberInfo
{
    QString userID;
    QString nickName;
    QString faceURL;
};

struct V2TIMGroupMemberFullInfo : V2TIMGroupMemberInfo
{
    int role = V2TIM_GROUP_MEMBER_ROLE_MEMBER;
};

struct V2TIMGroupChangeInfo
{
    int type = V2TIM_GROUP_INFO_CHANGE_TYPE_NAME;
    QString value;
};

struct V2TIMGroupTipsElem
{
    QString groupID;
    int type = V2TIM_GROUP_TIPS_TYPE_JOIN;
    std::shared_ptr<V2TIMGroupMemberInfo> opMember;
    QList<std::shared_ptr<V2TIMGroupMemberInfo>> memberList;
    QList<std::shared_ptr<V2TIMGroupChangeInfo>> groupChangeInfoList;
};

using V2TIMElem = std::variant<std::monostate, V2TIMTextElem, V2TIMCustomElem, V2TIMImageElem,
    V2TIMFileElem, V2TIMFaceElem, V2TIMGroupTipsElem>;

struct V2TIMMessage
{
    QString msgID;
    qint64 seq = 0; // the service's sequence: orders messages of one timestamp
    qint64 timestamp = 0; // seconds since 1970
    QString sender;
    QString nickName;
    QString faceURL;
    QString userID; // the peer of a one-to-one message
    QString groupID; // the group of a group message
    bool isSelf = false;
    bool isRead = false;
    V2TIMElem elem;

    int elemType() const;
    // What the service gave a sent message (id, sequence, time, sender's
    // name and picture, a picture's or file's addresses) from the copy it kept.
    void takeKept(const V2TIMMessage &kept);
    const V2TIMTextElem *textElem() const { return std::get_if<V2TIMTextElem>(&elem); }
    const V2TIMCustomElem *customElem() const { return std::get_if<V2TIMCustomElem>(&elem); }
    const V2TIMImageElem *imageElem() const { return std::get_if<V2TIMImageElem>(&elem); }
    const V2TIMFileElem *fileElem() const { return std::get_if<V2TIMFileElem>(&elem); }
    const V2TIMFaceElem *faceElem() const { return std::get_if<V2TIMFaceElem>(&elem); }
    const V2TIMGroupTipsElem *groupTipsElem() const
    {
        return std::get_if<V2TIMGroupTipsElem>(&elem);
    }
};
using V2TIMMessagePtr = std::shared_ptr<V2TIMMessage>;

struct V2TIMConversation
{
    QString conversationID; // "c2c_" + user id or "group_" + group id
    int type = V2TIM_C2C;
    QString userID;
    QString groupID;
    QString showName;
    QString faceUrl;
    int unreadCount = 0;
    V2TIMMessagePtr lastMessage;
};
using V2TIMConversationPtr = std::shared_ptr<V2TIMConversation>;

struct V2TIMUserFullInfo
{
    QString userID;
    QString nickName;
    QString faceURL;
};

struct V2TIMGroupInfo
{
    QString groupID;
    QString groupType;
    QString groupName;
    QString owner;
    QString faceURL;
    int memberCount = 0;
    QMap<QString, QByteArray> customInfo;
};

struct V2TIMGroupInfoResult
{
    int resultCode = 0; // 0: found
    QString resultMsg;
    std::shared_ptr<V2TIMGroupInfo> info;
};

struct V2TIMGroupMemberOperationResult
{
    QString userID;
    int result = 1; // 1: done, 0: failed
};

struct V2TIMOfflinePushInfo
{
    QString desc;
};

struct V2TIMMessageListGetOption
{
    int getType = V2TIM_GET_CLOUD_OLDER_MSG;
    QString userID;
    QString groupID;
    int count = 20;
    V2TIMMessagePtr lastMsg; // none: the newest page
};

// Reports of the service; listeners are added and removed on the main
// thread and called there. A listener removes itself before it dies.
class V2TIMConversationListener
{
public:
    virtual ~V2TIMConversationListener() = default;
    virtual void onNewConversation(const QList<V2TIMConversationPtr> &conversationList) { }
    virtual void onConversationChanged(const QList<V2TIMConversationPtr> &conversationList) { }
};

class V2TIMAdvancedMsgListener
{
public:
    virtual ~V2TIMAdvancedMsgListener() = default;
    virtual void onRecvNewMessage(const V2TIMMessagePtr &msg) { }
};
