#pragma once

#include "app/controls/ScreenShotToolView.h"
#include "app/helpers/PickGate.h"
#include "contacts/model/StudentModel.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "messaging/input/ChatGiveBack.h"
#include "messaging/input/ChatTextView.h"
#include "messaging/input/MemMentionAdapter.h"
#include "messaging/input/ShotClearBgButton.h"
#include "messaging/panels/ChatPersonInfoView.h"
#include "messaging/stickers/StickerItem.h"
#include "messaging/stickers/StickerListsView.h"
#include "platform/im/V2TIMTypes.h"

#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

// What the chat view hands its owner: the group notices it shows.
class ChatVCProtocol
{
public:
    virtual ~ChatVCProtocol() = default;
    // The message of a group notice row, each time the row is built.
    virtual void handleGroupTips(const V2TIMMessagePtr &message) = 0;
    // The first page of conversation `conversationID` shows: what was unread
    // there has been seen.
    virtual void messagesShown(const QString &conversationID) { Q_UNUSED(conversationID); }
    // The name the list gives conversation `conversationID` (none unknown).
    virtual QString conversationName(const QString &conversationID) const
    {
        Q_UNUSED(conversationID);
        return {};
    }
};

// The chat view beside the conversation list: shows one conversation at a
// time (history in pages of ten, oldest first; arrivals of that conversation
// appended and marked read) and sends what the teacher writes, picks or
// chooses into it. The messages tab opens the conversations; the view
// listens for new messages from its creation to its destruction.
//
// Main thread.
class ChatVC : public QWidget,
               public ChatTableViewProtocol,
               public ChatViewAdapterProtocol,
               public V2TIMAdvancedMsgListener,
               public ChatTextViewDelegate,
               public ScreenShotDelegate,
               public ShotButtonDelegate,
               public StickerListViewProtocol,
               public ChatPersonInforViewProtocol
{
    Q_OBJECT
public:
    explicit ChatVC(QWidget *parent = nullptr);
    ~ChatVC() override;

    ChatVCProtocol *delegate = nullptr; // not owned
    QList<StudentModelPtr> allStudents;

    // type 1 one-to-one, 2 group; receiver is the plain user or group id.
    void openConversation(
        int type, const QString &receiver, const V2TIMConversationPtr &conversation);
    // The open conversation's object, come after the chat opened without
    // it; a first page that failed meanwhile is asked again.
    void conversationArrived(const V2TIMConversationPtr &conversation);
    // No conversation is open any more (the tab hid the view): arrivals
    // are neither shown nor marked read, late answers are dropped.
    void closeConversation();
    // Older messages before the oldest shown (the list reached its top).
    void loadMore();
    int conversationType() const { return curConverType; }
    QString receiver() const { return curReceiver.value_or(QString()); }
    V2TIMConversationPtr conversation() const { return curConv; }
    bool loadingMore() const { return isLoadingMore; }
    V2TIMMessagePtr oldestLoaded() const { return msgForGet; }

    // Sending, each kind with its offline push text; a row of the teacher's
    // own once the service has accepted the message.
    void sendText(const QString &text) override;
    // Into the chat on show.
    void sendTempClassInvitation(const QString &code) override;
    // Into the conversation given (type 1 one-to-one, 2 group; the plain
    // id), shown or not.
    void sendTempClassInvitation(const QString &code, int type, const QString &receiver);
    // An invitation for the chat on show (the input bar's button).
    void requestTempClassInvitation() override;
    // A fresh temporary-classroom code from the service, sent as an
    // invitation into the conversation it was asked for, whether or not
    // that still shows; a failure is told. Asks made while a code is on its
    // way wait for that one: one press, one classroom.
    void inviteToTempClass(int type, const QString &receiver);
    void sendImage(const QString &path) override;
    void sendFile(const QString &path, const QString &fileName);
    // A picture's or file's upload so far, over the view ("…已完成40%").
    void showSendProgress(const QString &prefix, quint32 percent);
    // sticker: label -> picture name; the label's UTF-8 travels.
    void sendFace(const StickerItem &sticker) override;
    // The record the cloud-drive page posted, unchanged.
    void sendCloudDriveFile(const QJsonObject &record);
    // The open panel (files only); the chosen file is sent when its kind
    // is one of the supported ones.
    void chooseLocalFile();
    // What chooseLocalFile does with a chosen path.
    void sendChosenFile(const QString &path);
    // A name's kinds: pictures, slides, PDF, MP3 and MP4 by suffix, any case.
    static bool isSupportedFileKind(const QString &fileName);
    static bool isPictureFile(const QString &fileName);
    // Tests: the open panel's answer (empty: cancelled).
    std::function<QString()> openPanel;

    void toggleStickerList() override;
    void chooseFile(bool isLocal) override;
    void hideStickerList() override;
    // In a group, an "@" typed offers the group's members; what is typed
    // after it narrows them.
    void inputTextDidChange(const QString &text) override;
    // The input field takes the keyboard.
    void focusInput();
    CopyPasteTextField *mainTextF() const { return m_input->mainTextF(); }
    ChatTextView *chatTextV() const { return m_input; }
    ChatGiveBack *giveBack() const { return m_giveBack; }

    ChatTableView *tableView();
    ChatViewAdapter *adapter();
    StickerListsView *stickerListv();
    // The screenshot (file false) and file (true) pop-ups over the input bar.
    ScreenShotToolView *shotScreenTool();
    ScreenShotToolView *fileChooseTool();
    ChatPersonInfoView *c2cPersonInfo();
    // The group members offered for an @-mention, at the top of the input
    // bar: made hidden; a choice writes "@" and the nickname into the text.
    QListView *memMentionListV();
    MemMentionAdapter *memMentionAdapter();
    void mentionMember(const GroupMemeberModel &member);
    void hideMentionList();
    // The pop-ups' hides: one single-shot timer each, restarted by a leave.
    QTimer &shotToolHideTimer() { return m_hideShotTool; }
    QTimer &fileToolHideTimer() { return m_hideFileTool; }
    // The pointer entered or left the input bar's screenshot (11) or file
    // (12) button.
    void showToolPopup(bool entered, int tag);
    void shotButtonHover(bool entered, int tag) override;
    void startChatScreenshot(bool hideWindows);
    void takeScreenshot(bool hideOwnWindows) override;
    // Local file (true) or the cloud-drive panel.
    void showCloudDrivePanel(bool isLocal);
    // The cloud-drive panel until the drive's own chat panel is installed:
    // made once per chat view, reports the chosen record.
    static std::function<QWidget *(ChatVC &, std::function<void(const QJsonObject &)>)>
        makeCloudDriveView;
    QWidget *driveFileView() const { return m_cloudDriveView; }

    // The card of a row's sender, near its avatar.
    void openPersonCard(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &avatar);
    // The card's temporary-classroom (true) or message button, for the
    // person the card shows: in the one-to-one chat with them when it is
    // the one on show, else in theirs, which the messages tab opens.
    void personCardButton(bool tempClass, const StudentModelPtr &person) override;
    // The person (by IM id) is the peer of the one-to-one chat on show.
    bool showsChatWith(const StudentModelPtr &person) const;
    // A clicked picture large, with the conversation's pictures around it.
    void showPreview(const IndexTimImageElem &item);

    // Between two asks for a first page that failed, while the chat shows
    // (tests shorten it).
    static inline int historyRetryMs = 3000;

    void chatTableViewDidScrollToTop() override { loadMore(); }
    void chatAdapterDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender) override;
    void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message) override;
    void onRecvNewMessage(const V2TIMMessagePtr &message) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static constexpr int kToolsInputHeight = 200;
    void installToolHover();
    void layoutTools();
    // One send: the message, its push text, failure prefix, the progress
    // text (none: no progress) and the element its row shows.
    // failed runs after the failure is shown (a send not confirmed in time
    // waits for its fate).
    // to: the conversation (type, plain id), the one on show when none.
    void send(const V2TIMMessagePtr &message, const QString &pushText, const QString &failPrefix,
        const std::optional<QString> &progressText,
        std::function<V2TIMElem(const V2TIMMessage &sent)> rowElem,
        std::function<void()> failed = {},
        const std::optional<std::pair<int, QString>> &to = std::nullopt,
        std::function<void()> ended = {});
    // A picture message of the file; one from the input goes back there
    // when it cannot be sent. `ended`: once its fate is known, the page
    // gone or not.
    void sendPicture(const QString &path, bool fromInput,
        const std::optional<std::pair<int, QString>> &to = std::nullopt,
        std::function<void()> ended = {});
    // A picture file chosen: read away from the main thread (the box says
    // so meanwhile), scaled as the board scales one, then sent to the chat
    // it was chosen in.
    void readAndSendPicture(const QString &path);
    // The newest page of the open conversation, in place of the list.
    void requestFirstPage();
    // The first page failed: said in the chat itself, asked again.
    void firstPageFailed(const QString &text, int code);
    // What a conversation showed, for the next time it is opened.
    void keepShownRows();
    // A send's row, wherever it is (shown, or kept for its chat).
    void dropSentRow(const ChatlistModelPtr &row);
    void markRead(const QString &receiver, bool isGroup);
    // What a notice of an answer for the conversation (type, plain id) names:
    // nothing while it shows, else its name (its id when it has none).
    QString movedOnFrom(int type, const QString &receiver) const;
    QString movedOnFrom(const QList<std::pair<int, QString>> &conversations) const;
    void layoutViews();

    int curConverType = V2TIM_C2C;
    bool isLoadingMore = false;
    V2TIMMessagePtr msgForGet; // the anchor of the next older page
    std::optional<QString> curReceiver;
    V2TIMConversationPtr curConv;
    ChatTextView *m_input;
    ChatGiveBack *m_giveBack;
    ChatTableView *m_tableView = nullptr;
    ChatViewAdapter *m_adapter = nullptr;
    StickerListsView *m_stickerListv = nullptr;
    ScreenShotToolView *m_shotScreenTool = nullptr;
    ScreenShotToolView *m_fileChooseTool = nullptr;
    ChatPersonInfoView *m_personInfo = nullptr;
    QListView *m_memMentionListV = nullptr;
    MemMentionAdapter *m_memMentionAdapter = nullptr;
    // Where a typed mention began in the text (its "@").
    std::optional<int> m_mentionStart;
    // The members of the open group offered for a mention, once read.
    QList<GroupMemeberModel> m_mentionMembers;
    // Shows the members whose nickname holds what follows the "@".
    void filterMentionList(const QString &text);
    QPointer<QWidget> m_cloudDriveView;
    QTimer m_hideShotTool;
    QTimer m_hideFileTool;
    quint64 m_generation = 0; // answers for an earlier conversation are dropped
    // The open conversation's first page: on its way, failed (and asked
    // again while the chat shows), or shown.
    bool m_firstPageAsked = false;
    bool m_firstPageMissing = false;
    bool m_firstPageFailedOnce = false; // told as a notice once per opening
    bool m_olderPageWanted = false; // asked before the first page came
    QLabel *m_historyNotice;
    QTimer m_retryFirstPage;
    // Rows shown when the conversation opened (kept from before): the page
    // takes their place. Held, so no later row can take one's address.
    QList<ChatlistModelPtr> m_earlierRows;
    // The rows each recent conversation showed, by conversation id.
    QHash<QString, QList<ChatlistModelPtr>> m_keptRows;
    QStringList m_keptOrder; // oldest first
    // Conversations (type, plain id) waiting for the code on its way.
    QList<std::pair<int, QString>> m_invitationTargets;
    // A double-click on 临时课堂 after a quick answer is still one press.
    PickGate m_tempClassPress;
};
