// Chats that other tabs ask the messages tab to open.
#include "messaging/conversations/MessageVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageAdapter.h"
#include "platform/im/V2TIMManager.h"

#include <QJsonObject>

using namespace ConversationRows;

namespace {

// The conversation id of a plain or already prefixed id.
QString withPrefix(const QString &prefix, const QString &id)
{
    return id.startsWith(prefix) ? id : prefix + id;
}

} // namespace

bool MessageVC::isChatObject(
    MainWindowController::ChatRequest request, const QVariant &object) const
{
    switch (request) {
    case MainWindowController::ChatRequest::c2c:
        return object.canConvert<StudentModelPtr>() && object.value<StudentModelPtr>();
    case MainWindowController::ChatRequest::group:
        return object.canConvert<MessageListModelPtr>() && object.value<MessageListModelPtr>();
    case MainWindowController::ChatRequest::classGroup:
        return object.canConvert<ClassGroupModelPtr>() && object.value<ClassGroupModelPtr>();
    }
    return false;
}

void MessageVC::openC2CChat(const QVariant &student)
{
    openC2CChat(student.value<StudentModelPtr>());
}

void MessageVC::openGroupChat(const QVariant &conversation)
{
    openGroupChat(conversation.value<MessageListModelPtr>());
}

void MessageVC::openClassGroupChat(const QVariant &classGroup)
{
    openClassGroupChat(classGroup.value<ClassGroupModelPtr>());
}

void MessageVC::openC2CChat(const StudentModelPtr &student)
{
    if (!student)
        return;
    // The conversation id is built apart: the record is the sender's (the
    // contacts list's own), and keeps the student's id. A record that
    // already carries the prefix keeps it once.
    const QString conversationId
        = withPrefix(QStringLiteral("c2c_"), student->id.value_or(QString()));
    QPointer<MessageVC> self(this);
    V2TIMManager::sharedInstance().getConversation(
        conversationId,
        [self, student, conversationId](const V2TIMConversationPtr &conversation) {
            if (!self || !self->adapter)
                return;
            const MessageListModelPtr row = self->adapter->putStudentOnTop(
                *student, conversationId, self->listedRow(conversationId));
            const QString title = !student->name.isEmpty() ? student->name : conversationId;
            self->openFetched(row, conversation, V2TIM_C2C, title, student->carryCreateTempClass);
        },
        [self](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc, QStringLiteral("getConversation Failed:"));
        });
}

void MessageVC::openGroupChat(const MessageListModelPtr &given)
{
    if (!given)
        return;
    const QString conversationId
        = withPrefix(QStringLiteral("group_"), given->userId.value_or(QString()));
    given->userId = conversationId;
    QPointer<MessageVC> self(this);
    V2TIMManager::sharedInstance().getConversation(
        conversationId,
        [self, given, conversationId](const V2TIMConversationPtr &conversation) {
            if (!self || !self->adapter)
                return;
            // A row the search hides stays the conversation's one row.
            const MessageListModelPtr known = self->listedRow(conversationId);
            self->adapter->putRowOnTop(known ? known : given);
            const QString title = given->userName && !given->userName->isEmpty()
                ? *given->userName
                : QStringLiteral("群聊");
            self->openFetched(known ? known : given, conversation, V2TIM_GROUP, title, false);
        },
        [self](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc, QStringLiteral("群聊getConversation Failed:"));
        });
}

void MessageVC::openClassGroupChat(const ClassGroupModelPtr &classGroup)
{
    if (!classGroup)
        return;
    const QString conversationId
        = withPrefix(QStringLiteral("group_"), classGroup->groupId.value_or(QString()));
    QPointer<MessageVC> self(this);
    V2TIMManager::sharedInstance().getConversation(
        conversationId,
        [self, classGroup, conversationId](const V2TIMConversationPtr &conversation) {
            if (!self || !self->adapter)
                return;
            MessageListModelPtr row = self->listedRow(conversationId);
            if (!row) {
                row = std::make_shared<MessageListModel>();
                row->userName = classGroup->groupName;
                row->converType = V2TIM_GROUP;
                row->userId = conversationId;
            }
            self->adapter->putRowOnTop(row);
            const QString title = classGroup->groupName && !classGroup->groupName->isEmpty()
                ? *classGroup->groupName
                : QStringLiteral("群聊");
            self->openFetched(row, conversation, V2TIM_GROUP, title, classGroup->carryTempMsg);
        },
        [self](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc, QStringLiteral("班级getConversation Failed:"));
        });
}

void MessageVC::openFetched(const MessageListModelPtr &row,
    const V2TIMConversationPtr &conversation, int chatType, const QString &title, bool invite)
{
    if (!row)
        return;
    if (!row->userId || !listedRow(*row->userId))
        allMsgArr.append(row);
    moveToTop(allMsgArr, row->userId);
    if (!row->userId)
        return;
    if (chatType != V2TIM_C2C) {
        showOpenedChat(row, conversation, chatType, title, invite);
        return;
    }
    QPointer<MessageVC> self(this);
    importPeer(row, [self, row, conversation, chatType, title, invite] {
        if (self)
            self->showOpenedChat(row, conversation, chatType, title, invite);
    });
}

void MessageVC::showOpenedChat(const MessageListModelPtr &row,
    const V2TIMConversationPtr &conversation, int chatType, const QString &title, bool invite)
{
    bool held = false;
    for (const V2TIMConversationPtr &c : std::as_const(allConvers))
        if (c && c->conversationID == row->userId)
            held = true;
    if (!held && conversation)
        allConvers.append(conversation);
    showChatView(true);
    setTitle(title);
    chatVC()->openConversation(chatType, plainId(*row->userId), conversation);
    if (invite)
        sendInvitationWhenRefreshed();
    contype = chatType;
    curC2CId = row->userId;
    // The list knows which chat shows: a click on another row opens it,
    // this one's does not open it twice, and only this one's messages
    // count as read.
    if (adapter)
        adapter->chooseRow(row);
}

void MessageVC::reopenRow(const MessageListModelPtr &row, const QString &title)
{
    const int type = row->converType.value_or(V2TIM_C2C);
    const QString id = *row->userId;
    QPointer<MessageVC> self(this);
    // Shown only while the teacher has not chosen another row meanwhile.
    const auto stillChosen = [self, id] { return self && self->curC2CId == id; };
    V2TIMManager::sharedInstance().getConversation(
        id,
        [self, row, type, title, stillChosen](const V2TIMConversationPtr &conversation) {
            if (!stillChosen())
                return;
            if (type != V2TIM_C2C) {
                self->showOpenedChat(row, conversation, type, title, false);
                return;
            }
            self->importPeer(row, [self, row, conversation, type, title, stillChosen] {
                if (stillChosen())
                    self->showOpenedChat(row, conversation, type, title, false);
            });
        },
        [self, type](int code, const QString &desc) {
            if (self)
                self->showIMFailure(code, desc,
                    type == V2TIM_C2C ? QStringLiteral("getConversation Failed:")
                                      : QStringLiteral("群聊getConversation Failed:"));
        });
}

MessageListModelPtr MessageVC::listedRow(const QString &conversationId) const
{
    MessageListModelPtr found;
    for (const MessageListModelPtr &r : std::as_const(allMsgArr))
        if (r && r->userId == conversationId)
            found = r;
    return found;
}

void MessageVC::importPeer(const MessageListModelPtr &row, std::function<void()> then)
{
    HttpRequest &http = HttpRequest::shared();
    const HttpParams params {{QStringLiteral("identifier"), row->userId.value_or(QString())},
        {QStringLiteral("nickName"), row->userName.value_or(QString())}};
    QPointer<MessageVC> self(this);
    http.direct(http.baseURL() + QStringLiteral("live/im/importAccount"), HttpMethod::GET,
            ParameterEncoding::URL, params)
        ->responseData([self, then](const HttpResult &result) {
            if (!self)
                return;
            const bool ok = !result.isFailure()
                && HttpJson::isTrue(HttpRequest::parseJson(result.data)
                                        .toObject()
                                        .value(QStringLiteral("success")));
            if (!ok) {
                DJTipHUD::showStatus(QStringLiteral("导入成员失败，请重试"), self, 2);
                return;
            }
            then();
        });
}

void MessageVC::sendInvitationWhenRefreshed()
{
    QPointer<ChatVC> chat(chatVC());
    HttpRequest::shared().refreshTempClassroom([chat](const QVariant &code) {
        if (chat && code.typeId() == QMetaType::QString)
            chat->sendTempClassInvitation(code.toString());
    });
}
