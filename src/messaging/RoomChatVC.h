#pragma once

#include "app/controls/ScreenShotToolView.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "messaging/input/ChatGiveBack.h"
#include "messaging/input/ChatTextView.h"
#include "messaging/input/ShotClearBgButton.h"
#include "messaging/stickers/StickerListsView.h"
#include "panels/PDFBaseView.h"
#include "platform/im/V2TIMTypes.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <optional>

class QLabel;
class QPushButton;

// The classroom's chat panel: the lesson's class group only, in the
// classroom's dark colours, with a title bar whose close button takes the
// panel off the classroom. History in pages of ten, arrivals of the group,
// read marks; texts, pictures, stickers and screenshots to the group. The
// classroom makes it on the first press of its chat button and takes it off
// the IM listeners when it closes.
//
// Main thread.
class RoomChatVC : public PDFBaseView,
                   public ChatTableViewProtocol,
                   public ChatViewAdapterProtocol,
                   public V2TIMAdvancedMsgListener,
                   public ChatTextViewDelegate,
                   public ScreenShotDelegate,
                   public ShotButtonDelegate,
                   public StickerListViewProtocol
{
    Q_OBJECT
public:
    explicit RoomChatVC(QWidget *parent = nullptr);
    ~RoomChatVC() override;

    // The answer of "live/classCourse/imGroupInfoByArrangementId": its
    // "data" (nothing: nothing happens), or the failure.
    void didGetClassGroup(const QVariant &data);
    void didFailClassGroup(const QVariant &failure);
    // The group's conversation, then its first page.
    void openGroupConversation(const QString &groupId);
    void openConversation(int type, const QString &receiver);
    void loadMore();
    // Leaves the IM listeners (the classroom closes).
    void stopListening();

    std::optional<QString> receiver() const { return curReceiver; }
    V2TIMConversationPtr conversation() const { return curConv; }
    bool loadingMore() const { return isLoadingMore; }
    V2TIMMessagePtr oldestLoaded() const { return msgForGet; }

    void sendText(const QString &text) override;
    void sendTempClassInvitation(const QString &code) override;
    // The classroom chat offers no temporary classroom: its button is hidden.
    void requestTempClassInvitation() override { }
    void sendImage(const QString &path) override;
    void sendFace(const StickerItem &sticker) override;
    void toggleStickerList() override { toggleStickerPanel(); }
    void toggleStickerPanel();
    void chooseFile(bool) override { }
    void hideStickerList() override;
    void inputTextDidChange(const QString &) override { }
    void takeScreenshot(bool hideOwnWindows) override;
    void shotButtonHover(bool entered, int tag) override;
    void showSendProgress(const QString &prefix, quint32 percent);

    // The title bar's close: off the classroom, everything kept.
    void closePanel();
    void showPreview(const IndexTimImageElem &item);

    ChatTableView *tableView() { return m_tableView; }
    ChatViewAdapter *adapter() { return m_adapter; }
    ChatTextView *chatTextV() const { return m_chatTextV; }
    ChatGiveBack *giveBack() const { return m_giveBack; }
    StickerListsView *stickerListv();
    ScreenShotToolView *shotScreenTool();
    QTimer &shotToolHideTimer() { return m_hideShotTool; }
    QLabel *headerTitle() const { return m_title; }
    QPushButton *closeButton() const { return m_closeButton; }

    void chatTableViewDidScrollToTop() override { loadMore(); }
    void chatAdapterDidClickIcon(const ChatlistModelPtr &, ChatMsgDirection, const QRect &) override
    {
    }
    void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &) override { }
    void onRecvNewMessage(const V2TIMMessagePtr &message) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutViews();
    void markRead(const QString &receiver, bool isGroup);
    // failed runs after the failure is shown.
    void send(const V2TIMMessagePtr &message, const QString &pushText, const QString &failPrefix,
        bool progress, V2TIMElem rowElem, bool textRow, std::function<void()> failed = {});

    int curConverType = V2TIM_C2C;
    bool isLoadingMore = false;
    V2TIMMessagePtr msgForGet;
    std::optional<QString> curReceiver;
    // The first row that came after the receiver was chosen.
    qsizetype m_arrivedFrom = 0;
    V2TIMConversationPtr curConv;
    QWidget *m_headerBar;
    QLabel *m_title;
    QPushButton *m_closeButton;
    ChatTableView *m_tableView;
    ChatViewAdapter *m_adapter;
    QWidget *m_lineView;
    ChatTextView *m_chatTextV;
    ChatGiveBack *m_giveBack;
    ScreenShotToolView *m_shotScreenTool = nullptr;
    StickerListsView *m_stickerListv = nullptr;
    QTimer m_hideShotTool;
    bool m_listening = true;
};
