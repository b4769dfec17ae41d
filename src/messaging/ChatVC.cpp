#include "messaging/ChatVC.h"

#include "api/HttpHandler.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "contacts/GroupInforView.h"
#include "core/Log.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScopeGuard>
#include <utility>

namespace {

constexpr int kInputHeight = 200; // the input bar fills the bottom
constexpr int kNoticeHeight = 30;
constexpr int kKeptConversations = 20;

QString conversationKey(int type, const QString &receiver)
{
    return (type == V2TIM_GROUP ? QStringLiteral("group_") : QStringLiteral("c2c_")) + receiver;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QByteArray customData(const QString &type, const QJsonValue &data)
{
    return QJsonDocument(
        QJsonObject {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Indented);
}

} // namespace

ChatVC::ChatVC(QWidget *parent)
    : QWidget(parent)
    , m_input(new ChatTextView(false, this))
    , m_giveBack(new ChatGiveBack(m_input))
    , m_historyNotice(new QLabel(this))
{
    // Opaque: the placeholder picture lies under it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(400, 430);
    tableView();
    adapter();
    m_input->delegate = this;
    m_input->raise();
    m_hideShotTool.setSingleShot(true);
    m_hideShotTool.setInterval(1000);
    m_hideFileTool.setSingleShot(true);
    m_hideFileTool.setInterval(1000);
    installToolHover();
    // A history that failed says so in the chat itself, until it comes: a
    // notice shown meanwhile cannot keep it out.
    m_historyNotice->setObjectName(QStringLiteral("historyFailure"));
    m_historyNotice->setAlignment(Qt::AlignCenter);
    m_historyNotice->setWordWrap(true);
    m_historyNotice->setStyleSheet(
        QStringLiteral("QLabel { background-color: #FDEDEC; color: #E0504D; font-size: 13px; }"));
    m_historyNotice->hide();
    m_retryFirstPage.setSingleShot(true);
    connect(&m_retryFirstPage, &QTimer::timeout, this, [this] {
        if (m_firstPageMissing && isVisible())
            requestFirstPage();
    });
    // The service answers again (a new login after it restarted): the
    // history that failed is asked for at once.
    connect(&V2TIMManager::sharedInstance(), &V2TIMManager::loginStatusChanged, this,
        [this](V2TIMManager::LoginStatus status) {
            if (status == V2TIMManager::LoggedIn && m_firstPageMissing && isVisible())
                requestFirstPage();
        });
    layoutViews();
    V2TIMManager::sharedInstance().addAdvancedMsgListener(this);
}

ChatVC::~ChatVC()
{
    V2TIMManager::sharedInstance().removeAdvancedMsgListener(this);
}

ChatTableView *ChatVC::tableView()
{
    if (!m_tableView) {
        m_tableView = BaseView::create<ChatTableView>(this);
        m_tableView->delegate = this;
        m_tableView->tableView()->setStyleSheet(
            QStringLiteral("QTableView { background-color: #F0F0F7; border: none; }"));
    }
    return m_tableView;
}

ChatViewAdapter *ChatVC::adapter()
{
    if (!m_adapter) {
        m_adapter = new ChatViewAdapter(tableView()->tableView(), false);
        m_adapter->delegate = this;
        QPointer<ChatVC> self(this);
        m_adapter->myClosure = [self](const IndexTimImageElem &item) {
            if (self)
                self->showPreview(item);
        };
    }
    return m_adapter;
}

void ChatVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void ChatVC::layoutViews()
{
    const int w = width();
    const int h = height();
    tableView()->setGeometry(0, 0, w, std::max(0, h - kInputHeight));
    m_input->setGeometry(0, std::max(0, h - kInputHeight), w, kInputHeight);
    m_historyNotice->setGeometry(0, 0, w, kNoticeHeight);
    m_historyNotice->raise();
    layoutTools();
}

void ChatVC::openConversation(
    int type, const QString &receiver, const V2TIMConversationPtr &conversation)
{
    keepShownRows();
    isLoadingMore = false;
    tableView()->headerRefreshView()->hide();
    curConverType = type;
    curReceiver = receiver;
    curConv = conversation;
    msgForGet = nullptr;
    const QString key = conversationKey(type, receiver);
    m_giveBack->showConversation(key);
    if (QPushButton *temp = m_input->button(13))
        temp->show();
    ++m_generation;
    // Another group's members are never offered here.
    m_mentionStart.reset();
    hideMentionList();
    m_firstPageAsked = false;
    m_firstPageMissing = false;
    m_firstPageFailedOnce = false;
    m_olderPageWanted = false;
    m_retryFirstPage.stop();
    m_historyNotice->hide();
    // What this conversation showed the last time stays until its page
    // comes: a slow or failed history never empties it. Another
    // conversation's messages go at once, never left under this one's name.
    m_earlierRows = m_keptRows.value(key);
    adapter()->showRows(m_earlierRows);
    requestFirstPage();
}

void ChatVC::keepShownRows()
{
    if (!curReceiver)
        return;
    const QString key = conversationKey(curConverType, *curReceiver);
    m_keptRows.insert(key, adapter()->items());
    m_keptOrder.removeAll(key);
    m_keptOrder.append(key);
    while (m_keptOrder.size() > kKeptConversations)
        m_keptRows.remove(m_keptOrder.takeFirst());
}

void ChatVC::requestFirstPage()
{
    // One ask at a time: a held one answers (or fails) first.
    if (!curReceiver || m_firstPageAsked)
        return;
    m_retryFirstPage.stop();
    m_firstPageAsked = true;
    // The loading sign until the first answer; after a failure the chat's
    // own notice tells what is going on.
    if (!m_firstPageFailedOnce)
        tableView()->headerRefreshView()->show();
    const quint64 generation = m_generation;
    const int type = curConverType;
    const QString receiver = *curReceiver;
    const bool isGroup = type == V2TIM_GROUP;
    QPointer<ChatVC> self(this);
    IMSendMsgManager::shared().getHistoryMessages(nullptr, 10, receiver, isGroup,
        [self, generation, type, receiver, isGroup](const IMSendMsgResult &r) {
            // An answer for a conversation no longer open changes nothing.
            if (!self || self->m_generation != generation)
                return;
            self->m_firstPageAsked = false;
            self->tableView()->headerRefreshView()->hide();
            const QString prefix = QStringLiteral("获取消息失败:");
            // Asked again and failed again: the chat's notice says it already.
            if (!r.isSucceed() && self->m_firstPageFailedOnce) {
                self->firstPageFailed(prefix + r.failure().errReason, r.failure().errCode);
                return;
            }
            const auto page = IMErrorMsgManager::shared().historyPage(self, r, prefix);
            if (!page) {
                self->m_firstPageFailedOnce = true;
                self->firstPageFailed(prefix + r.failure().errReason, r.failure().errCode);
                return;
            }
            self->m_firstPageMissing = false;
            self->m_historyNotice->hide();
            if (!page->isEmpty())
                self->msgForGet = page->last();
            // The rows kept from before give way to the page; what came
            // since the chat opened stays below it when the page does not
            // hold it.
            QSet<const ChatlistModel *> earlier;
            for (const ChatlistModelPtr &row : std::as_const(self->m_earlierRows))
                earlier.insert(row.get());
            self->adapter()->reloadPage(*page, type, earlier);
            self->m_earlierRows.clear();
            self->markRead(receiver, isGroup);
            if (self->delegate)
                self->delegate->messagesShown(conversationKey(type, receiver));
            // The older page asked for while this one was on its way.
            if (std::exchange(self->m_olderPageWanted, false))
                self->loadMore();
        });
}

void ChatVC::conversationArrived(const V2TIMConversationPtr &conversation)
{
    if (!conversation || !curReceiver || conversation->type != curConverType)
        return;
    if (conversation->conversationID != conversationKey(curConverType, *curReceiver))
        return;
    curConv = conversation;
    if (m_firstPageMissing)
        requestFirstPage();
}

void ChatVC::firstPageFailed(const QString &text, int code)
{
    m_firstPageMissing = true;
    m_historyNotice->setText(text);
    m_historyNotice->show();
    m_historyNotice->raise();
    // Unanswered (or nobody logged in yet): asked again while the chat
    // shows, until the service answers. A refusal is asked again only the
    // next time the chat shows.
    const bool unanswered = imUnanswered(code);
    if (unanswered && isVisible())
        m_retryFirstPage.start(historyRetryMs);
}

void ChatVC::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstPageMissing && curReceiver)
        requestFirstPage();
}

void ChatVC::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_retryFirstPage.stop();
}

void ChatVC::closeConversation()
{
    ++m_generation;
    m_mentionStart.reset();
    hideMentionList();
    // A conversation closed (deleted, or its peer not imported) keeps
    // nothing for its next opening.
    if (curReceiver) {
        const QString key = conversationKey(curConverType, *curReceiver);
        m_keptRows.remove(key);
        m_keptOrder.removeAll(key);
    }
    m_firstPageAsked = false;
    m_firstPageMissing = false;
    m_olderPageWanted = false;
    m_retryFirstPage.stop();
    m_historyNotice->hide();
    m_earlierRows.clear();
    isLoadingMore = false;
    tableView()->headerRefreshView()->hide();
    curReceiver.reset();
    curConv = nullptr;
    msgForGet = nullptr;
    m_giveBack->showConversation(QString());
}

void ChatVC::loadMore()
{
    if (!curConv || !curReceiver || isLoadingMore)
        return;
    // The rows kept from the last opening have no anchor of their own: an
    // ask before the newest page came (a slow service, a slow machine) is
    // kept for it, never dropped.
    if (!msgForGet) {
        if (m_firstPageAsked || m_firstPageMissing)
            m_olderPageWanted = true;
        return;
    }
    tableView()->headerRefreshView()->show();
    isLoadingMore = true;
    const int type = curConv->type;
    const quint64 generation = m_generation;
    QPointer<ChatVC> self(this);
    IMSendMsgManager::shared().getHistoryMessages(msgForGet, 10, *curReceiver, type == V2TIM_GROUP,
        [self, generation, type](const IMSendMsgResult &r) {
            if (!self || self->m_generation != generation)
                return;
            self->isLoadingMore = false;
            self->tableView()->headerRefreshView()->hide();
            const auto page = IMErrorMsgManager::shared().historyPage(
                self, r, QStringLiteral("拉取更多消息失败:"));
            if (!page)
                return;
            if (page->isEmpty()) {
                self->msgForGet = nullptr;
                return;
            }
            self->msgForGet = page->last();
            self->adapter()->insertPageAtTop(*page, type);
        });
}

void ChatVC::markRead(const QString &receiver, bool isGroup)
{
    // Up to the newest message shown: one that comes while the mark is on
    // its way, or after the teacher has left the chat, stays unread.
    qint64 newest = 0;
    for (const ChatlistModelPtr &row : adapter()->items())
        if (row && row->curMsg)
            newest = std::max(newest, row->curMsg->seq);
    // Nothing shown, nothing read: a mark without a message would be "all".
    if (newest <= 0)
        return;
    IMErrorMsgManager::shared().markRead(this, receiver, isGroup, newest);
}

void ChatVC::onRecvNewMessage(const V2TIMMessagePtr &message)
{
    if (!message)
        return;
    const bool isGroup = curConverType == V2TIM_GROUP;
    const QString key = ChatlistModel::arrivalReceiver(*message);
    if (!curReceiver || *curReceiver != key)
        return;
    adapter()->appendItems({ChatlistModel::fromReceivedMessage(message, false)});
    markRead(key, isGroup);
}

void ChatVC::chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message)
{
    if (delegate && message)
        delegate->handleGroupTips(message);
}

// Sending.

void ChatVC::send(const V2TIMMessagePtr &message, const QString &pushText,
    const QString &failPrefix, const std::optional<QString> &progressText,
    std::function<V2TIMElem(const V2TIMMessage &sent)> rowElem, std::function<void()> failed,
    const std::optional<std::pair<int, QString>> &to, std::function<void()> ended)
{
    if (!message) {
        if (ended)
            ended();
        return;
    }
    // To the conversation on show (also before its object has come), or
    // to the one given.
    const int type = to ? to->first : curConverType;
    const std::optional<QString> target = to ? std::optional<QString>(to->second) : curReceiver;
    const bool open = target && curReceiver == target && curConverType == type;
    std::optional<QString> receiver;
    std::optional<QString> group;
    if (target) {
        receiver = nonEmpty(type == V2TIM_GROUP ? QString() : *target);
        group = nonEmpty(type == V2TIM_GROUP ? *target : QString());
    }
    IMMessageModel model(message, receiver, group, 2, false, pushText);
    QPointer<ChatVC> self(this);
    std::function<void(quint32)> progress;
    if (progressText) {
        const QString prefix = *progressText;
        progress = [self, prefix](quint32 percent) {
            if (self)
                self->showSendProgress(prefix, percent);
        };
    }
    const bool overlay
        = progressText.has_value() || std::holds_alternative<V2TIMTextElem>(message->elem);
    // Its fate, told after "not confirmed", takes that notice's place.
    const QString topic = QStringLiteral("send:%1").arg(quintptr(message.get()));
    // The row shows at once, on its way until the service answers.
    ChatlistModelPtr row;
    if (open) {
        row = ChatlistModel::sentRow(
            rowElem(*message), message, false, type, V2TIMManager::sharedInstance().getLoginUser());
        row->isUpLoading = true;
        adapter()->appendItem(row);
    }
    IMSendMsgManager::shared().sendMessage(
        model, progress,
        [self, message, failPrefix, overlay, rowElem, row, failed, type, target, topic, ended](
            const IMSendMsgResult &r) {
            const auto end = qScopeGuard([&ended] {
                if (ended)
                    ended();
            });
            if (!self)
                return;
            if (overlay)
                DJLayerView::dismissFrom(self);
            if (!r.isSucceed()) {
                if (row)
                    self->dropSentRow(row);
                IMErrorMsgManager::shared().showActionFailure(self,
                    failPrefix + r.failure().errReason, r.failure().errCode, 2,
                    target ? self->movedOnFrom(type, *target) : QString(), topic);
                if (failed)
                    failed();
                return;
            }
            if (!row) {
                // Sent into a chat not on show then: it shows once it is.
                if (target && self->curReceiver == target && self->curConverType == type) {
                    ChatlistModelPtr sent = ChatlistModel::sentRow(rowElem(*message), message,
                        false, type, V2TIMManager::sharedInstance().getLoginUser());
                    sent->faceUrl = Global::shared().iconURL;
                    self->adapter()->appendItems({sent});
                }
                return;
            }
            // Accepted: the row shows what the service kept, wherever it
            // is (its chat may be another one's by now).
            row->isUpLoading = false;
            row->timElem = rowElem(*message);
            if (const auto *image = std::get_if<V2TIMImageElem>(&row->timElem);
                image && row->countImgItem)
                row->countImgItem->imageElem = *image;
            row->updateRowSize();
            row->receiveTime = QDateTime::currentDateTime();
            self->adapter()->refreshItem(row);
        },
        [self, overlay, type, target, topic] {
            if (!self)
                return;
            if (overlay)
                DJLayerView::dismissFrom(self);
            IMErrorMsgManager::shared().showUnconfirmed(
                self, target ? self->movedOnFrom(type, *target) : QString(), topic);
        });
}

void ChatVC::dropSentRow(const ChatlistModelPtr &row)
{
    adapter()->removeItem(row);
    for (QList<ChatlistModelPtr> &rows : m_keptRows)
        rows.removeAll(row);
}

void ChatVC::showSendProgress(const QString &prefix, quint32 percent)
{
    DJLayerView::showStatus(prefix + QString::number(percent) + QLatin1Char('%'), this);
}

void ChatVC::sendText(const QString &text)
{
    // The length only: what the teacher writes stays out of the console.
    consoleLog(QStringLiteral("sendChatContentNow....%1").arg(text.size()));
    // Nowhere to send it: it goes back into the input, never lost.
    if (!curReceiver) {
        m_giveBack->onTextFailed(text)();
        return;
    }
    send(
        V2TIMManager::sharedInstance().createTextMessage(text), QStringLiteral("文本消息"),
        QStringLiteral("发送文本消息失败:"), std::nullopt,
        [](const V2TIMMessage &sent) { return sent.elem; }, m_giveBack->onTextFailed(text));
}

void ChatVC::sendTempClassInvitation(const QString &code)
{
    if (curReceiver)
        sendTempClassInvitation(code, curConverType, *curReceiver);
}

void ChatVC::sendTempClassInvitation(const QString &code, int type, const QString &receiver)
{
    Global::shared().isTempClass = true;
    const QByteArray data = customData(
        QStringLiteral("temp_class"), QJsonObject {{QStringLiteral("invite_code"), code}});
    send(
        V2TIMManager::sharedInstance().createCustomMessage(data), QStringLiteral("临时课室消息"),
        QStringLiteral("发送临时课室失败:"), std::nullopt,
        [data](const V2TIMMessage &) { return V2TIMElem(V2TIMCustomElem {data}); }, {},
        std::make_pair(type, receiver));
}

void ChatVC::requestTempClassInvitation()
{
    if (curReceiver && m_tempClassPress.take())
        inviteToTempClass(curConverType, *curReceiver);
}

void ChatVC::inviteToTempClass(int type, const QString &receiver)
{
    if (receiver.isEmpty())
        return;
    const std::pair<int, QString> target {type, receiver};
    // A second press (or another ask) while the code is on its way: every
    // refresh makes another classroom, so it waits for this one's code.
    const bool asked = !m_invitationTargets.isEmpty();
    if (!m_invitationTargets.contains(target))
        m_invitationTargets.append(target);
    if (asked)
        return;
    // A slow service answers late: meanwhile the teacher sees the press was
    // taken, whichever chat she goes on to.
    // Its own box: a text's answer or a picture's progress meanwhile leaves
    // it up.
    QPointer<QObject> box(DJLayerView::showRequest(QStringLiteral("正在创建临时课堂..."), this));
    QPointer<ChatVC> self(this);
    HttpRequest::shared().refreshTempClassroom(
        [self, box](const QVariant &code) {
            if (!self)
                return;
            DJLayerView::dismissFrom(box);
            const QList<std::pair<int, QString>> targets
                = std::exchange(self->m_invitationTargets, {});
            if (code.typeId() != QMetaType::QString || code.toString().isEmpty()) {
                IMErrorMsgManager::shared().showActionFailure(self,
                    QStringLiteral("发送临时课室失败:出错"), 0, 2, self->movedOnFrom(targets));
                return;
            }
            for (const auto &[type, receiver] : targets)
                self->sendTempClassInvitation(code.toString(), type, receiver);
        },
        [self, box](const QVariant &failure) {
            if (!self)
                return;
            DJLayerView::dismissFrom(box);
            const QList<std::pair<int, QString>> targets
                = std::exchange(self->m_invitationTargets, {});
            // Told after a long wait: there long enough to be read. No
            // answer (a time-out, a lost connection) is told as such; a
            // refusal is told as one, in the service's words.
            const bool unanswered = HttpRequest::isNoAnswer(failure);
            IMErrorMsgManager::shared().showActionFailure(self,
                unanswered ? QStringLiteral("发送临时课室失败:网络无应答，请重试")
                           : GroupInforView::imFailureText(
                               QStringLiteral("发送临时课室失败:"), failure.toString()),
                0, 4, self->movedOnFrom(targets));
        });
}

QString ChatVC::movedOnFrom(int type, const QString &receiver) const
{
    if (curReceiver == receiver && curConverType == type)
        return {};
    const QString name
        = delegate ? delegate->conversationName(conversationKey(type, receiver)) : QString();
    return name.isEmpty() ? receiver : name;
}

QString ChatVC::movedOnFrom(const QList<std::pair<int, QString>> &conversations) const
{
    QStringList names;
    for (const auto &[type, receiver] : conversations)
        if (const QString name = movedOnFrom(type, receiver); !name.isEmpty())
            names.append(name);
    return names.join(QStringLiteral("、"));
}

void ChatVC::sendImage(const QString &path)
{
    sendPicture(path, true);
}

void ChatVC::sendPicture(const QString &path, bool fromInput,
    const std::optional<std::pair<int, QString>> &to, std::function<void()> ended)
{
    send(
        V2TIMManager::sharedInstance().createImageMessage(path), QStringLiteral("图片消息"),
        QStringLiteral("发送图片消息失败:"), QStringLiteral("正在发送图片,已完成"),
        [](const V2TIMMessage &sent) { return sent.elem; },
        fromInput ? m_giveBack->onPictureFailed(path) : std::function<void()>(), to,
        std::move(ended));
}

void ChatVC::readAndSendPicture(const QString &path)
{
    if (!curReceiver)
        return;
    const std::pair<int, QString> to {curConverType, *curReceiver};
    struct Read
    {
        PictureDecoder::Decoded read;
        QString sent; // the file sent: the chosen one, or a copy the size sent
    };
    DJLayerView::showStatus(QStringLiteral("正在读取图片..."), this);
    QPointer<ChatVC> self(this);
    PictureDecoder::run<Read>(
        PictureDecoder::Reader::chat, this,
        [path] {
            Read out;
            out.read = PictureDecoder::decodeFile(path, PictureDecoder::kMaxSentSide);
            if (!out.read.ok())
                return out;
            // A picture read whole and light enough goes as it was chosen.
            QImageReader original(path);
            original.setAutoTransform(true);
            const bool whole = original.size() == out.read.image.size()
                && original.transformation() == QImageIOHandler::TransformationNone;
            out.sent = whole && QFileInfo(path).size() <= PictureDecoder::kMaxUploadBytes
                ? path
                : PictureDecoder::writeUploadCopy(out.read.image);
            return out;
        },
        [self, path, to](Read r) {
            DJLayerView::dismissFrom(self);
            const QString name = QFileInfo(path).fileName();
            if (!r.read.ok()) {
                DJTipHUD::showStatus(PictureDecoder::refusalText(r.read.refusal, name), self, 2);
                return;
            }
            if (r.sent.isEmpty()) {
                // Read, but its copy to upload could not be written (a full
                // or read-only disk): not a picture that cannot be read.
                DJTipHUD::showStatus(QStringLiteral("无法保存待发送的图片：") + name, self, 2);
                return;
            }
            // The copy made to upload goes once the upload has ended, landed
            // or not; the file she chose stays hers.
            std::function<void()> ended;
            if (r.sent != path)
                ended = [copy = r.sent] { QFile::remove(copy); };
            self->sendPicture(r.sent, false, to, std::move(ended));
        });
}

void ChatVC::sendFile(const QString &path, const QString &fileName)
{
    // The row shows the sent message's own file element, as the service
    // completed it.
    send(V2TIMManager::sharedInstance().createFileMessage(path, fileName),
        QStringLiteral("文件消息"), QStringLiteral("发送文件消息失败:"),
        QStringLiteral("正在发送文件,已完成"), [](const V2TIMMessage &sent) { return sent.elem; });
}

void ChatVC::sendFace(const StickerItem &sticker)
{
    if (sticker.isEmpty())
        return;
    const QByteArray data = sticker.last().first.toUtf8();
    send(V2TIMManager::sharedInstance().createFaceMessage(0, data), QStringLiteral("表情消息"),
        QStringLiteral("发送表情失败:"), std::nullopt, [data](const V2TIMMessage &) {
            return V2TIMElem(V2TIMFaceElem {0, data});
        });
}

void ChatVC::sendCloudDriveFile(const QJsonObject &record)
{
    const QByteArray data = customData(QStringLiteral("cloud_drive_file"), record);
    send(V2TIMManager::sharedInstance().createCustomMessage(data), QStringLiteral("云盘消息"),
        QStringLiteral("发送云盘消息失败:"), std::nullopt,
        [data](const V2TIMMessage &) { return V2TIMElem(V2TIMCustomElem {data}); });
}

bool ChatVC::isPictureFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const char *kind : {"jpg", "jpeg", "png"})
        if (suffix.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ChatVC::isSupportedFileKind(const QString &fileName)
{
    if (isPictureFile(fileName))
        return true;
    const QString suffix = QFileInfo(fileName).suffix();
    for (const char *kind : {"ppt", "pptx", "pdf", "mp4", "mp3"})
        if (suffix.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ChatVC::chooseLocalFile()
{
    QString path;
    if (openPanel) {
        path = openPanel();
    } else {
        // Files only: a folder is never sent.
        QFileDialog dialog(window());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (!path.isEmpty())
        sendChosenFile(path);
}

void ChatVC::sendChosenFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    if (!isSupportedFileKind(info.fileName())) {
        auto *alert = new QMessageBox(this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setInformativeText(
            QStringLiteral("您选择的文件格式不支持（支持图片，ppt,pdf，MP3,MP4）"));
        alert->addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
        alert->open();
        return;
    }
    if (isPictureFile(info.fileName())) {
        // Named as a picture but not one: said once read, rather than
        // nothing done.
        readAndSendPicture(path);
        return;
    }
    if (!info.exists()) {
        consoleLog(QStringLiteral("崩了吗？"));
        return;
    }
    sendFile(path, info.fileName());
}

void ChatVC::focusInput()
{
    mainTextF()->setFocus(Qt::OtherFocusReason);
}
