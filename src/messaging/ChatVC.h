#pragma once

#include "contacts/model/StudentModel.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "messaging/input/ChatTextView.h"
#include "platform/im/V2TIMTypes.h"

#include <QWidget>
#include <optional>

class QLabel;

// What the chat view hands its owner: the group notices it shows.
class ChatVCProtocol
{
public:
    virtual ~ChatVCProtocol() = default;
    // The message of a group notice row, each time the row is built.
    virtual void handleGroupTips(const V2TIMMessagePtr &message) = 0;
};

// The chat view beside the conversation list: shows one conversation and
// sends what the teacher writes into it. The messages tab tells it which
// conversation, and asks it to send an invitation or take the keyboard.
//
// Main thread.
class ChatVC : public QWidget,
               public ChatTableViewProtocol,
               public ChatViewAdapterProtocol,
               public V2TIMAdvancedMsgListener,
               public ChatTextViewDelegate
{
    Q_OBJECT
public:
    explicit ChatVC(QWidget *parent = nullptr);
    ~ChatVC() override;

    ChatVCProtocol *delegate = nullptr; // not owned
    QList<StudentModelPtr> allStudents;

    // type 1 one-to-one, 2 group; receiver is the plain user or group id.
    void showConversation(
        int type, const QString &receiver, const V2TIMConversationPtr &conversation);
    int conversationType() const { return m_type; }
    QString receiver() const { return m_receiver; }
    V2TIMConversationPtr conversation() const { return m_conversation; }

    // {"type": "temp_class", "data": {"invite_code": code}} to the open conversation.
    void sendTempClassInvitation(const QString &code) override;
    void sendText(const QString &text) override;
    void sendImage(const QString &path) override;
    void toggleStickerList() override { }
    void chooseFile(bool) override { }
    void hideStickerList() override { }
    void inputTextDidChange(const QString &) override { }
    // The input field takes the keyboard.
    void focusInput();
    CopyPasteTextField *mainTextF() const { return m_input->mainTextF(); }
    ChatTextView *chatTextV() const { return m_input; }

    ChatTableView *tableView();
    ChatViewAdapter *adapter();
    // The row of a message of the open conversation.
    ChatlistModelPtr rowFor(const V2TIMMessagePtr &message) const;

    void chatTableViewDidScrollToTop() override;
    void chatAdapterDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender) override;
    void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message) override;
    void onRecvNewMessage(const V2TIMMessagePtr &message) override;

private:
    void send(const V2TIMMessagePtr &message, const QString &desc);
    void loadFirstPage();
    bool belongsHere(const V2TIMMessage &message) const;
    static QList<IndexTimImageElem> pictureEntries(const QList<ChatlistModelPtr> &rows);

    int m_type = 0;
    QString m_receiver;
    V2TIMConversationPtr m_conversation;
    QLabel *m_title;
    ChatTextView *m_input;
    ChatTableView *m_tableView = nullptr;
    ChatViewAdapter *m_adapter = nullptr;
    bool m_loadingMore = false;
    V2TIMMessagePtr m_oldest; // the message older pages are fetched before
    quint64 m_generation = 0; // answers for an earlier conversation are dropped
};
