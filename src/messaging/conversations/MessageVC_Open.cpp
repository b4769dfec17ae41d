// Chats that other tabs ask the messages tab to open.
#include "messaging/conversations/MessageVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "core/DelayedCall.h"
#include "messaging/IMErrorMsgManager.h"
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
    case MainWindowController::ChatRequest::groupListed:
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

void MessageVC::listGroupChat(const QVariant &conversation)
{
    const MessageListModelPtr given = conversation.value<MessageListModelPtr>();
    if (!given || !adapter)
        return;
    given->userId = withPrefix(QStringLiteral("group_"), given->userId.value_or(QString()));
    const MessageListModelPtr known = listedRow(*given->userId);
    adapter->putRowOnTop(known ? known : given);
    keepOnTop(known ? known : given);
    DJTipHUD::showOutcome(
        QStringLiteral("群聊已创建"), this, 3, given->userName.value_or(QStringLiteral("群聊")));
}

void MessageVC::openClassGroupChat(const QVariant &classGroup)
{
    openClassGroupChat(classGroup.value<ClassGroupModelPtr>());
}

void MessageVC::openC2CChat(const StudentModelPtr &student)
{
    if (!student || !adapter)
        return;
    // The conversation id is built apart: the record is the sender's (the
    // contacts list's own), and keeps the student's id. A record that
    // already carries the prefix keeps it once.
    const QString conversationId
        = withPrefix(QStringLiteral("c2c_"), student->id.value_or(QString()));
    const MessageListModelPtr row
        = adapter->putStudentOnTop(*student, conversationId, listedRow(conversationId));
    const QString title = !student->name.isEmpty() ? student->name : conversationId;
    keepOnTop(row);
    openRowChat(row, V2TIM_C2C, title, student->carryCreateTempClass,
        QStringLiteral("getConversation Failed:"));
}

void MessageVC::openGroupChat(const MessageListModelPtr &given)
{
    if (!given || !adapter)
        return;
    const QString conversationId
        = withPrefix(QStringLiteral("group_"), given->userId.value_or(QString()));
    given->userId = conversationId;
    // A row the search hides stays the conversation's one row.
    const MessageListModelPtr known = listedRow(conversationId);
    adapter->putRowOnTop(known ? known : given);
    const QString title = given->userName && !given->userName->isEmpty() ? *given->userName
                                                                         : QStringLiteral("群聊");
    keepOnTop(known ? known : given);
    openRowChat(known ? known : given, V2TIM_GROUP, title, false,
        QStringLiteral("群聊getConversation Failed:"));
}

void MessageVC::openClassGroupChat(const ClassGroupModelPtr &classGroup)
{
    if (!classGroup || !adapter)
        return;
    const QString conversationId
        = withPrefix(QStringLiteral("group_"), classGroup->groupId.value_or(QString()));
    MessageListModelPtr row = listedRow(conversationId);
    if (!row) {
        row = std::make_shared<MessageListModel>();
        row->userName = classGroup->groupName;
        row->converType = V2TIM_GROUP;
        row->userId = conversationId;
    }
    adapter->putRowOnTop(row);
    const QString title = classGroup->groupName && !classGroup->groupName->isEmpty()
        ? *classGroup->groupName
        : QStringLiteral("群聊");
    keepOnTop(row);
    openRowChat(row, V2TIM_GROUP, title, classGroup->carryTempMsg,
        QStringLiteral("班级getConversation Failed:"));
}

void MessageVC::keepOnTop(const MessageListModelPtr &row)
{
    if (!row)
        return;
    if (!row->userId || !listedRow(*row->userId))
        allMsgArr.append(row);
    moveToTop(allMsgArr, row->userId);
}

void MessageVC::openRowChat(const MessageListModelPtr &row, int chatType, const QString &title,
    bool invite, const QString &failPrefix)
{
    if (!row || !row->userId)
        return;
    const QString id = *row->userId;
    const QString plain = plainId(id);
    const quint64 generation = ++m_openGeneration;
    // A chat asked again before stays asked: when its wait ends it is no
    // longer on show, and only an invitation asked with it still goes (or
    // its failure is told).
    closePanelsOfOtherChat(id);
    V2TIMConversationPtr held;
    for (const V2TIMConversationPtr &c : std::as_const(allConvers))
        if (c && c->conversationID == id)
            held = c;
    // Never another person's chat or input under this name, not even while
    // the service is slow: the chat is this one's from now on.
    ChatVC *chat = chatVC();
    const bool alreadyShown = !chat->isHidden() && chat->conversationType() == chatType
        && chat->receiver() == plain && !plain.isEmpty();
    // Asked before the history: when the conversation cannot be had, its
    // failure is what the teacher is told.
    fetchOpenChat(row, chatType, invite, failPrefix, generation);
    showChatView(true);
    setTitle(title);
    if (!alreadyShown)
        chat->openConversation(chatType, plain, held);
    contype = chatType;
    curC2CId = id;
    // The list knows which chat shows: a click on another row opens it,
    // this one's does not open it twice, and only this one's messages
    // count as read.
    if (adapter)
        adapter->chooseRow(row);
}

bool MessageVC::showsOpened(quint64 generation, const QString &conversationId) const
{
    return generation == m_openGeneration && curC2CId == conversationId && m_chatVC
        && !m_chatVC->isHidden();
}

void MessageVC::fetchOpenChat(const MessageListModelPtr &row, int chatType, bool invite,
    const QString &failPrefix, quint64 generation)
{
    const QString id = *row->userId;
    QPointer<MessageVC> self(this);
    const auto ready
        = [self, id, chatType, invite, generation](const V2TIMConversationPtr &conversation) {
              if (!self)
                  return;
              bool held = false;
              for (const V2TIMConversationPtr &c : std::as_const(self->allConvers))
                  if (c && c->conversationID == id)
                      held = true;
              if (!held && conversation)
                  self->allConvers.append(conversation);
              // The invitation goes to the chat it was asked for, even one
              // the teacher has left meanwhile.
              if (invite)
                  self->chatVC()->inviteToTempClass(chatType, plainId(id));
              if (!self->showsOpened(generation, id))
                  return;
              self->chatVC()->conversationArrived(conversation);
          };
    V2TIMManager::sharedInstance().getConversation(
        id,
        [self, row, chatType, invite, failPrefix, generation, ready](
            const V2TIMConversationPtr &conversation) {
            if (!self)
                return;
            if (chatType != V2TIM_C2C) {
                ready(conversation);
                return;
            }
            self->importPeer(
                row, [ready, conversation] { ready(conversation); },
                [self, generation, id = *row->userId] {
                    if (self && self->showsOpened(generation, id))
                        self->closeOpenChat();
                },
                [self, row, chatType, invite, failPrefix, generation] {
                    if (self)
                        self->retryOpenChat(row, chatType, invite, failPrefix, generation);
                });
        },
        [self, row, chatType, invite, failPrefix, generation](int code, const QString &desc) {
            if (!self)
                return;
            if (code == V2TIMManager::ErrNoAnswer || code == V2TIMManager::ErrNetwork) {
                self->retryOpenChat(row, chatType, invite, failPrefix, generation);
                return;
            }
            const bool shown = self->showsOpened(generation, *row->userId);
            self->showIMFailure(
                code, desc, failPrefix, shown ? QString() : self->movedOnFrom(*row->userId));
            if (shown)
                self->closeOpenChat();
        });
}

void MessageVC::closeOpenChat()
{
    // Said by the failure's notice: the chat could not be opened.
    hideChat();
    contype.reset();
    curC2CId.reset();
}

void MessageVC::retryOpenChat(const MessageListModelPtr &row, int chatType, bool invite,
    const QString &failPrefix, quint64 generation)
{
    // Only the chat on show is asked for again; the teacher moved on from
    // the others. An invitation asked for with one still goes to it (or its
    // failure is told), as one asked from its input bar does.
    const auto movedOn = [this, invite, chatType, id = *row->userId] {
        if (invite)
            chatVC()->inviteToTempClass(chatType, plainId(id));
    };
    if (!showsOpened(generation, *row->userId)) {
        movedOn();
        return;
    }
    DelayedCall::restart(this, QStringLiteral("retryOpenChat:%1").arg(generation), reopenRetryMs,
        [this, row, chatType, invite, failPrefix, generation, movedOn] {
            if (showsOpened(generation, *row->userId))
                fetchOpenChat(row, chatType, invite, failPrefix, generation);
            else
                movedOn();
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

QString MessageVC::conversationName(const QString &conversationID) const
{
    return knownName(conversationID).value_or(QString());
}

QString MessageVC::movedOnFrom(const QString &conversationId) const
{
    if (curC2CId == conversationId && m_chatVC && !m_chatVC->isHidden())
        return {};
    return knownName(conversationId).value_or(plainId(conversationId));
}

std::optional<QString> MessageVC::knownName(const QString &conversationId) const
{
    const MessageListModelPtr row = listedRow(conversationId);
    if (row && row->userName && !row->userName->isEmpty())
        return row->userName;
    const auto kept = m_knownNames.constFind(conversationId);
    if (kept != m_knownNames.constEnd())
        return kept.value();
    return std::nullopt;
}

void MessageVC::importPeer(const MessageListModelPtr &row, std::function<void()> imported,
    std::function<void()> refused, std::function<void()> unanswered)
{
    HttpRequest &http = HttpRequest::shared();
    const HttpParams params {{QStringLiteral("identifier"), row->userId.value_or(QString())},
        {QStringLiteral("nickName"), row->userName.value_or(QString())}};
    QPointer<MessageVC> self(this);
    http.direct(http.baseURL() + QStringLiteral("live/im/importAccount"), HttpMethod::GET,
            ParameterEncoding::URL, params)
        ->responseData([self, row, imported, refused, unanswered](const HttpResult &result) {
            if (!self)
                return;
            if (result.isFailure()) {
                unanswered();
                return;
            }
            const bool ok = HttpJson::isTrue(
                HttpRequest::parseJson(result.data).toObject().value(QStringLiteral("success")));
            if (!ok) {
                DJTipHUD::showOutcome(QStringLiteral("导入成员失败，请重试"), self, 2,
                    self->movedOnFrom(row->userId.value_or(QString())));
                refused();
                return;
            }
            imported();
        });
}
