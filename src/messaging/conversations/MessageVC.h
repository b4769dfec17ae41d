#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "app/shell/MainWindowController.h"
#include "contacts/AddGroupChatVC.h"
#include "contacts/GroupInforView.h"
#include "contacts/model/ClassGroupModel.h"
#include "contacts/model/StudentModel.h"
#include "messaging/ChatVC.h"
#include "messaging/conversations/MessageListModel.h"
#include "messaging/im/IMSendMsgManager.h"
#include "messaging/panels/ChatPersonInfoView.h"
#include "platform/im/V2TIMTypes.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <optional>

class ChatTableView;
class DragableButton;
class MessageAdapter;
class QLabel;
class QLineEdit;
class QPushButton;

// The messages tab: the conversation list (with its search field and the
// new-group button) on the left, the open chat on the right, and over them
// the group panel, the person card and the group form when asked for.
// Listens to the IM service's conversation reports for its whole life and
// posts the total unread count as "unReadMessage".
//
// Main thread.
class MessageVC : public BaseSubTabVC,
                  public MessageChatPage,
                  public V2TIMConversationListener,
                  public ChatVCProtocol,
                  public ChatPersonInforViewProtocol,
                  public GroupInforViewProtocol,
                  public AddGroupMemberDelegate
{
    Q_OBJECT
public:
    explicit MessageVC(QWidget *parent = nullptr);
    ~MessageVC() override;

    QList<V2TIMConversationPtr> allConvers;
    qint32 unReadNumber = 0;
    std::optional<QString> curC2CId; // the open conversation's id
    QList<StudentModelPtr> allStudents;
    QList<MessageListModelPtr> searchArr;
    // Every row: the load's in the service's order, new ones in front. The
    // list's items hold the same objects.
    QList<MessageListModelPtr> allMsgArr;
    MessageAdapter *adapter = nullptr;
    std::optional<int> contype; // the open conversation's type

    QWidget *barBack() const { return m_barBack; }
    QLineEdit *searchBar();
    QPushButton *addGroupBut();
    ChatTableView *tableView();
    ChatVC *chatVC();
    DragableButton *chatRoomNameL();
    GroupInforView *groupInfo();
    ChatPersonInfoView *c2cPersonInfo();
    AddGroupChatVC *addGroupVC();
    QLabel *placeholder() const { return m_placeholder; }

    // Opening a chat from another tab.
    bool isChatObject(
        MainWindowController::ChatRequest request, const QVariant &object) const override;
    void openC2CChat(const QVariant &student) override;
    void openGroupChat(const QVariant &conversation) override;
    void openClassGroupChat(const QVariant &classGroup) override;
    void listGroupChat(const QVariant &conversation) override;
    void openC2CChat(const StudentModelPtr &student);
    void openGroupChat(const MessageListModelPtr &row);
    void openClassGroupChat(const ClassGroupModelPtr &classGroup);

    virtual void layoutTopBar();
    virtual void layoutPanels();
    void addGroupAction();
    void showChatPerson();

    void loadConversations();
    static void sortRowsNewestFirst(QList<MessageListModelPtr> &rows);
    void selectConversationRow(const MessageListModelPtr &row);
    void hideChat();

    // Search: the rows whose name holds the text.
    void controlTextDidChange(const QString &text);
    void searchReturnPressed();

    // Reports of the IM service and the first load.
    void onNewConversation(const QList<V2TIMConversationPtr> &conversationList) override;
    void onConversationChanged(const QList<V2TIMConversationPtr> &conversationList) override;
    void fillConversationRows(const QList<V2TIMConversationPtr> &conversations);
    MessageListModelPtr makeConversationRow(const V2TIMConversation &conversation,
        const V2TIMMessage &lastMessage, const V2TIMElem &elem);
    void raiseMessageRow(const V2TIMConversation &conversation, const V2TIMMessagePtr &lastMessage);
    void didLoadUnreadMessages(const V2TIMConversationPtr &conversation,
        const QList<MessageListModelPtr> &rows, const IMSendMsgResult &result);
    void updateMentionMark(
        const QList<V2TIMMessagePtr> &messages, const V2TIMConversation &conversation);
    // The mark of a marked group goes once the message that mentions the
    // teacher has been read.
    // unreadBefore: the unread count held before this report.
    void recheckMentionMark(const V2TIMConversation &conversation, std::optional<int> unreadBefore);
    // about: the chat asked for, named when the teacher has moved on from it.
    void showIMFailure(
        int code, const QString &desc, const QString &prefix, const QString &about = {});
    // The most a mention scan reads of one group.
    static constexpr int kMentionScanLimit = 100;
    // After no answer, a chat on show asks for its conversation again (tests shorten it).
    static inline int reopenRetryMs = 2000;

    // Groups: the form, creation, members.
    void showAddMembers(const QStringList &members) override;
    void createGroupChat(
        const QList<StudentModelPtr> &choosedStuArr, const QString &name, bool isExistGroup);
    void showStudentCard(const QList<StudentModelPtr> &students);
    // The student of the open one-to-one conversation, if listed.
    StudentModelPtr currentC2CStudent() const;
    void membersChosen(
        const QList<StudentModelPtr> &members, const QString &groupName, bool isExistGroup) override
    {
        createGroupChat(members, groupName, isExistGroup);
    }
    void studentsLoaded(const QList<StudentModelPtr> &students) override
    {
        showStudentCard(students);
    }
    void addMembersToGroup(const QString &groupId, const QList<StudentModelPtr> &members);
    void reloadGroupMembers(const QString &groupId);

    // The group panel and the person card.
    void groupRenamed(const QString &groupId, const QString &name) override;
    void groupLeft(const QString &groupId) override;
    void handleGroupTips(const V2TIMMessagePtr &message) override;
    void messagesShown(const QString &conversationID) override;
    QString conversationName(const QString &conversationID) const override;
    void personCardButton(bool tempClass, const StudentModelPtr &person) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void viewDidLoad();
    void postUnreadTotal(qint32 total);
    void setTitle(const QString &title);
    void showChatView(bool shown);
    // The row first in allMsgArr, added when it is not there.
    void keepOnTop(const MessageListModelPtr &row);
    // The row's chat shows at once (its name, an empty list filling as its
    // history comes, an input that writes to it); its conversation, and for
    // a person the import into the IM service, follow. A service that does
    // not answer is asked again while the chat shows; one that refuses says
    // so and the chat goes.
    void openRowChat(const MessageListModelPtr &row, int chatType, const QString &title,
        bool invite, const QString &failPrefix);
    void fetchOpenChat(const MessageListModelPtr &row, int chatType, bool invite,
        const QString &failPrefix, quint64 generation);
    // The chat opened as `generation` still shows.
    bool showsOpened(quint64 generation, const QString &conversationId) const;
    // What a notice of an answer for the conversation names: nothing while
    // its chat shows, else its name.
    QString movedOnFrom(const QString &conversationId) const;
    void closeOpenChat();
    // The group panel over the chat closes when another conversation shows.
    void closePanelsOfOtherChat(const QString &conversationId);
    void retryOpenChat(const MessageListModelPtr &row, int chatType, bool invite,
        const QString &failPrefix, quint64 generation);
    // unanswered: no answer came (a stalled or unreachable service).
    void importPeer(const MessageListModelPtr &row, std::function<void()> imported,
        std::function<void()> refused, std::function<void()> unanswered);
    // The row of allMsgArr for a conversation (shown or hidden by a search).
    MessageListModelPtr listedRow(const QString &conversationId) const;
    // The row of allMsgArr for a conversation that the shown list leaves out.
    MessageListModelPtr rowHiddenBySearch(const QString &conversationId) const;
    // The name a row of the conversation had, shown or forgotten by a load.
    std::optional<QString> knownName(const QString &conversationId) const;
    // A conversation whose row went (deleted, a group left): the newest
    // message it had then is kept. A report or a list the service sent
    // before it went, coming after, holds nothing newer and is no sign of
    // its coming back; a newer message is, and the conversation is
    // forgotten here.
    void keepGoneUpTo(const QString &conversationId);
    bool goneAndNothingNewer(const V2TIMConversation &conversation);
    // The members of the group, then `done` (also after a failure).
    void reloadGroupMembers(const QString &groupId, std::function<void()> done);

    QWidget *m_barBack;
    QLineEdit *m_searchBar = nullptr;
    QPushButton *m_addGroupBut = nullptr;
    ChatTableView *m_tableView = nullptr;
    ChatVC *m_chatVC = nullptr;
    DragableButton *m_chatRoomNameL = nullptr;
    GroupInforView *m_groupInfo = nullptr;
    ChatPersonInfoView *m_c2cPersonInfo = nullptr;
    AddGroupChatVC *m_addGroupVC = nullptr;
    QLabel *m_placeholder = nullptr;
    // Per group, the newest notice applied (time, sequence).
    QHash<QString, std::pair<qint64, qint64>> m_appliedNotice;
    // Groups whose members a shown notice is refreshing now.
    QSet<QString> m_noticeMemberReloads;
    quint64 m_loadGeneration = 0;
    // The group whose members the form adds (plain id).
    QString m_addMembersGroup;
    quint64 m_openGeneration = 0; // each chat shown outdates the openings before it
    // Names of rows the list no longer holds, by conversation id.
    QHash<QString, QString> m_knownNames;
    // Conversations whose rows went: the newest message then (time, sequence).
    QHash<QString, std::pair<qint64, qint64>> m_goneUpTo;
};
