/*
 * Shows the class group's chat inside the classroom: a title bar, the message list, and an input
 * with sticker and screenshot tools. The group answer enters through didGetClassGroup, which sets
 * the receiver, fetches the conversation object and then loads the first ten messages; loadMore
 * goes on from the oldest one, held in msgForGet. Live messages come from the IM listener and are
 * dropped until a receiver is set. Text, pictures, stickers and invitations all pass through send,
 * which adds a row once the service reports success. Service answers hold the panel weakly, as
 * they may outlive it.
 */
#include "messaging/RoomChatVC.h"

#include "app/controls/ResposeMenuTable.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/Log.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/im/IMSendMsgManager.h"
#include "messaging/input/ChatScreenshot.h"
#include "messaging/input/ShotClearBgButton.h"
#include "messaging/preview/PreviewImageWC.h"
#include "platform/im/V2TIMManager.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kHeaderHeight = 25;
constexpr int kInputHeight = 199; // under a 1-point line, 200 from the bottom

const QString kDark = QStringLiteral("#3A3E44");

} // namespace

// The adapter is built from the table and m_giveBack from the input view. C++ initialises members
// in the order the class declares them, so those two must stay declared after what they take.
RoomChatVC::RoomChatVC(QWidget *parent)
    : PDFBaseView(parent)
    , m_headerBar(new QWidget(this))
    , m_title(new QLabel(QStringLiteral("聊天"), m_headerBar))
    , m_closeButton(new QPushButton(m_headerBar))
    , m_tableView(BaseView::create<ChatTableView>(this))
    , m_adapter(new ChatViewAdapter(m_tableView->tableView(), true))
    , m_lineView(new QWidget(this))
    , m_chatTextV(new ChatTextView(true, this))
    , m_giveBack(new ChatGiveBack(m_chatTextV))
{
    resize(380, 580);
    // The title bar: black, "聊天", only its close button.
    m_headerBar->setAutoFillBackground(true);
    QPalette black = m_headerBar->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_headerBar->setPalette(black);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    m_closeButton->setFlat(true);
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closePanel(); });

    m_tableView->delegate = this;
    m_tableView->tableView()->setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; border: none; }").arg(kDark));
    m_tableView->headerRefreshView()->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(kDark));
    m_adapter->delegate = this;
    // The adapter keeps this closure, so it holds the panel weakly and does nothing once the panel
    // is gone.
    QPointer<RoomChatVC> self(this);
    m_adapter->myClosure = [self](const IndexTimImageElem &item) {
        if (self)
            self->showPreview(item);
    };

    m_lineView->setAutoFillBackground(true);
    QPalette line = m_lineView->palette();
    line.setColor(QPalette::Window, ColorHelper::fromHexStringWithHex(QStringLiteral("#1F2123")));
    m_lineView->setPalette(line);

    m_chatTextV->setAutoFillBackground(true);
    QPalette dark = m_chatTextV->palette();
    dark.setColor(QPalette::Window, ColorHelper::fromHexStringWithHex(kDark));
    m_chatTextV->setPalette(dark);
    m_chatTextV->delegate = this;
    for (int tag : {12, 13})
        if (QPushButton *b = m_chatTextV->button(tag))
            b->hide();
    m_chatTextV->screenShotBtn()->delegate = this;
    ChatScreenshot::provideTo(m_chatTextV, this);
    m_chatTextV->raise();

    // Leaving the button does not hide the tool popup at once: the pointer has one second to reach
    // it, and isEntered then keeps it open.
    m_hideShotTool.setSingleShot(true);
    m_hideShotTool.setInterval(1000);
    connect(&m_hideShotTool, &QTimer::timeout, this, [this] {
        if (m_shotScreenTool && !m_shotScreenTool->isEntered)
            m_shotScreenTool->hide();
    });
    // Made before layoutViews, which places the popup only if it exists.
    shotScreenTool();
    layoutViews();
    // The service now refers to this object, so stopListening has to undo this before the panel is
    // destroyed.
    V2TIMManager::sharedInstance().addAdvancedMsgListener(this);
}

RoomChatVC::~RoomChatVC()
{
    stopListening();
}

// Can be called more than once: the classroom's side calls it on leaving and on destruction, and
// the destructor here calls it again. The flag lets just the first call remove the listener.
void RoomChatVC::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    V2TIMManager::sharedInstance().removeAdvancedMsgListener(this);
}

void RoomChatVC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorHelper::fromHexStringWithHex(kDark));
    p.drawRoundedRect(rect(), 4, 4);
}

void RoomChatVC::resizeEvent(QResizeEvent *event)
{
    PDFBaseView::resizeEvent(event);
    layoutViews();
}

void RoomChatVC::layoutViews()
{
    const int w = width();
    const int h = height();
    m_headerBar->setGeometry(0, 0, w, kHeaderHeight);
    m_title->setGeometry(0, 0, w, kHeaderHeight);
    m_closeButton->setGeometry(w - kHeaderHeight, 0, kHeaderHeight, kHeaderHeight);
    // At the usual height of 580 the table ends at 380 and is 355 high, the line is at 380 and the
    // input fills 381 to 580. Below a height of 225 the table shrinks to nothing and the input
    // keeps its full height, running past the bottom edge.
    const int tableBottom = std::max(kHeaderHeight, h - 200);
    m_tableView->setGeometry(0, kHeaderHeight, w, tableBottom - kHeaderHeight);
    m_lineView->setGeometry(0, tableBottom, w, 1);
    m_chatTextV->setGeometry(0, tableBottom + 1, w, kInputHeight);
    // Keeps the popup's lower edge 10 points above the input, whatever the popup's height.
    if (m_shotScreenTool)
        m_shotScreenTool->move(70, tableBottom + 1 - 10 - m_shotScreenTool->height());
    if (m_stickerListv)
        m_stickerListv->setGeometry(rect());
}

// Finding the group.

void RoomChatVC::didGetClassGroup(const QVariant &data)
{
    if (!data.isValid() || data.isNull())
        return;
    // A value that is not an object becomes an empty one, so an answer without a string groupId
    // opens nothing and raises no error.
    const QJsonValue groupId
        = QJsonValue::fromVariant(data).toObject().value(QStringLiteral("groupId"));
    if (groupId.isString())
        openGroupConversation(groupId.toString());
}

void RoomChatVC::didFailClassGroup(const QVariant &failure)
{
    // A failure that comes as a string is shown word for word; one of another type gets the
    // general text.
    const QString text = failure.typeId() == QMetaType::QString
        ? failure.toString()
        : QStringLiteral("由课室id查看IM群信息失败");
    DJTipHUD::showStatus(text, this, 2);
}

void RoomChatVC::openGroupConversation(const QString &groupId)
{
    // The group's messages are taken from here on: what arrives before the
    // history has answered is not lost when it comes.
    m_arrivedFrom = m_adapter->items().size();
    // Set before the conversation is asked for, since onRecvNewMessage drops messages while there
    // is no receiver.
    curReceiver = groupId;
    // The service names a group conversation by its group ID after this prefix: group 42 is
    // "group_42".
    m_giveBack->showConversation(QStringLiteral("group_") + groupId);
    QPointer<RoomChatVC> self(this);
    V2TIMManager::sharedInstance().getConversation(
        QStringLiteral("group_") + groupId,
        [self, groupId](const V2TIMConversationPtr &conversation) {
            if (!self)
                return;
            self->curConv = conversation;
            self->openConversation(V2TIM_GROUP, groupId);
        },
        [self](int, const QString &) {
            if (self)
                DJTipHUD::showStatus(QStringLiteral("课室内获取班级群聊失败"), self, 2);
        });
}

void RoomChatVC::openConversation(int type, const QString &receiver)
{
    // When openGroupConversation has already set this receiver, its earlier count must stand. If
    // the list was empty then and two messages came while the conversation was fetched, the count
    // stays 0 and reloadPage still learns that both are arrivals; counting again here would give 2
    // and treat them as old rows.
    if (curReceiver != receiver)
        m_arrivedFrom = m_adapter->items().size();
    curReceiver = receiver;
    curConverType = type;
    // Keeps loadMore idle until the first page supplies a message to continue from.
    msgForGet = nullptr;
    QPointer<RoomChatVC> self(this);
    const qsizetype arrivedFrom = m_arrivedFrom;
    IMSendMsgManager::shared().getHistoryMessages(
        nullptr, 10, receiver, true, [self, receiver, arrivedFrom](const IMSendMsgResult &r) {
            if (!self)
                return;
            const auto page
                = IMErrorMsgManager::shared().historyPage(self, r, QStringLiteral("获取消息失败:"));
            if (!page)
                return;
            // Pages come newest first, so the last entry is the oldest and marks where loadMore
            // continues. An empty page leaves msgForGet null, and there is nothing more to load.
            if (!page->isEmpty())
                self->msgForGet = page->last();
            self->m_adapter->reloadPage(*page, V2TIM_GROUP, arrivedFrom);
            self->markRead(receiver, true);
        });
}

void RoomChatVC::loadMore()
{
    // isLoadingMore keeps a second request from starting at the same message, which would insert
    // the same page twice.
    if (!curConv || !curReceiver || isLoadingMore || !msgForGet)
        return;
    m_tableView->headerRefreshView()->show();
    isLoadingMore = true;
    const int type = curConv->type;
    QPointer<RoomChatVC> self(this);
    IMSendMsgManager::shared().getHistoryMessages(
        msgForGet, 10, *curReceiver, type == V2TIM_GROUP, [self, type](const IMSendMsgResult &r) {
            if (!self)
                return;
            // Reset before the page is examined, so a failed request does not block later ones;
            // msgForGet is unchanged then and the same page can be asked for again.
            self->isLoadingMore = false;
            self->m_tableView->headerRefreshView()->hide();
            const auto page = IMErrorMsgManager::shared().historyPage(
                self, r, QStringLiteral("拉取更多消息失败:"));
            if (!page)
                return;
            if (page->isEmpty()) {
                // An empty page means the start of the history is reached; null makes later calls
                // return at once.
                self->msgForGet = nullptr;
                return;
            }
            self->msgForGet = page->last();
            self->m_adapter->insertPageAtTop(*page, type);
        });
}

void RoomChatVC::markRead(const QString &receiver, bool isGroup)
{
    IMErrorMsgManager::shared().markRead(this, receiver, isGroup);
}

void RoomChatVC::onRecvNewMessage(const V2TIMMessagePtr &message)
{
    if (!message)
        return;
    // The listener also hears messages of other conversations, so the one this message belongs to
    // is compared with the receiver.
    const QString key = ChatlistModel::arrivalReceiver(*message);
    if (!curReceiver || *curReceiver != key)
        return;
    // The panel only ever shows its class group: marked read as a group,
    // also before the conversation object has come.
    markRead(key, true);
    m_adapter->appendItems({ChatlistModel::fromReceivedMessage(message, true)});
}

// Sending.

void RoomChatVC::showSendProgress(const QString &prefix, quint32 percent)
{
    DJLayerView::showStatus(prefix + QString::number(percent) + QLatin1Char('%'), this);
}

// Sends a message and adds its row on success. With progress set, a percentage notice shows during
// the upload and the row takes the message's own element; otherwise rowElem is shown. On failure
// the reason is shown and failed, if given, runs, which is how text and pictures get back into the
// input.
void RoomChatVC::send(const V2TIMMessagePtr &message, const QString &pushText,
    const QString &failPrefix, bool progress, V2TIMElem rowElem, bool textRow,
    std::function<void()> failed)
{
    if (!message)
        return;
    const int type = curConv ? curConv->type : V2TIM_C2C;
    const std::optional<QString> group = curConv && !curConv->groupID.isEmpty()
        ? std::optional<QString>(curConv->groupID)
        : std::nullopt;
    IMMessageModel model(message, std::nullopt, group, 2, false, pushText);
    QPointer<RoomChatVC> self(this);
    std::function<void(quint32)> onProgress;
    if (progress)
        onProgress = [self](quint32 percent) {
            if (self)
                self->showSendProgress(QStringLiteral("正在发送图片,已完成"), percent);
        };
    IMSendMsgManager::shared().sendMessage(
        model, onProgress,
        [self, message, failPrefix, type, progress, rowElem, textRow, failed](
            const IMSendMsgResult &r) {
            if (!self)
                return;
            // The progress notice has to go first on success and failure alike, or it would stay
            // on screen after the send has ended.
            if (progress)
                DJLayerView::dismissFrom(self);
            if (!r.isSucceed()) {
                IMErrorMsgManager::shared().showActionFailure(
                    self, failPrefix + r.failure().errReason, r.failure().errCode);
                if (failed)
                    failed();
                return;
            }
            // A picture's row shows the element the service completed.
            const V2TIMElem elem = progress ? message->elem : rowElem;
            self->m_adapter->appendItem(ChatlistModel::sentRow(
                elem, message, textRow, type, V2TIMManager::sharedInstance().getLoginUser()));
        },
        [self, progress] {
            if (!self)
                return;
            // No row is added and failed is not run: the message may have been delivered, and
            // giving it back to the input would invite a second send.
            if (progress)
                DJLayerView::dismissFrom(self);
            IMErrorMsgManager::shared().showUnconfirmed(self);
        });
}

void RoomChatVC::sendText(const QString &text)
{
    // The length only: what the teacher writes stays out of the console.
    consoleLog(QStringLiteral("sendChatContentNow....%1").arg(text.size()));
    // No class group yet: the text goes back into the input, never lost.
    if (!curReceiver) {
        // onTextFailed returns the callback that send would run on a failure; the second pair of
        // parentheses runs it right away.
        m_giveBack->onTextFailed(text)();
        return;
    }
    send(V2TIMManager::sharedInstance().createTextMessage(text), QStringLiteral("文本消息"),
        QStringLiteral("发送文本消息失败:"), false, V2TIMTextElem {text}, true,
        m_giveBack->onTextFailed(text));
}

void RoomChatVC::sendImage(const QString &path)
{
    const V2TIMMessagePtr message = V2TIMManager::sharedInstance().createImageMessage(path);
    // send tests the message for null, but its arguments are evaluated before that, so the element
    // needs a test of its own.
    send(message, QStringLiteral("图片消息"), QStringLiteral("发送图片消息失败:"), true,
        message ? message->elem : V2TIMElem(), false, m_giveBack->onPictureFailed(path));
}

void RoomChatVC::sendFace(const StickerItem &sticker)
{
    if (sticker.isEmpty())
        return;
    // The same bytes go into the message and into the row, so the row shows what was sent. No
    // failure callback is passed: a failed sticker leaves just the notice.
    const QByteArray data = sticker.last().first.toUtf8();
    send(V2TIMManager::sharedInstance().createFaceMessage(0, data), QStringLiteral("表情消息"),
        QStringLiteral("发送表情失败:"), false, V2TIMFaceElem {0, data}, false);
}

void RoomChatVC::sendTempClassInvitation(const QString &code)
{
    // For code 1234 the payload has type "temp_class" and a data object whose invite_code is
    // "1234".
    const QByteArray data = QJsonDocument(
        QJsonObject {{QStringLiteral("type"), QStringLiteral("temp_class")},
            {QStringLiteral("data"), QJsonObject {{QStringLiteral("invite_code"), code}}}})
                                .toJson(QJsonDocument::Indented);
    send(V2TIMManager::sharedInstance().createCustomMessage(data), QStringLiteral("临时课室消息"),
        QStringLiteral("发送临时课室失败:"), false, V2TIMCustomElem {data}, false);
}

// Tools.

StickerListsView *RoomChatVC::stickerListv()
{
    // Built on first use; hideStickerList and layoutViews test the pointer, so neither of them
    // creates the list.
    if (!m_stickerListv)
        m_stickerListv = StickerListsView::makeHidden(this, this);
    return m_stickerListv;
}

void RoomChatVC::toggleStickerPanel()
{
    stickerListv()->toggleUnder(m_lineView);
}

void RoomChatVC::hideStickerList()
{
    if (m_stickerListv)
        m_stickerListv->removeFromSuperview();
}

ScreenShotToolView *RoomChatVC::shotScreenTool()
{
    if (!m_shotScreenTool)
        m_shotScreenTool = ChatScreenshot::makeToolPopup(this, this, true);
    return m_shotScreenTool;
}

void RoomChatVC::shotButtonHover(bool entered, int tag)
{
    // The file button is hidden here: it neither shows nor hides anything.
    if (tag == 12)
        return;
    if (entered) {
        shotScreenTool()->show();
        shotScreenTool()->raise();
        return;
    }
    // Starting the timer again restarts its second, so the popup's time counts from the last
    // leave.
    m_hideShotTool.start();
}

void RoomChatVC::takeScreenshot(bool hideOwnWindows)
{
    ChatScreenshot::captureInto(m_chatTextV, this, hideOwnWindows);
}

void RoomChatVC::closePanel()
{
    // Just hides the panel. It stays registered as a listener, so messages go on being added to
    // the list, and the next showing finds the same conversation.
    hide();
}

void RoomChatVC::showPreview(const IndexTimImageElem &item)
{
    // Passes the adapter's picture list along with the pressed item, so the preview has the
    // conversation's other loaded pictures too.
    PreviewImageWC::showPicture(m_adapter->imageElemArr, item);
}
