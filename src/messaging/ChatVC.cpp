#include "messaging/ChatVC.h"

#include "app/controls/ResposeMenuTable.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ChatVC::ChatVC(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_input(new ChatTextView(false, this))
{
    // Opaque: the placeholder picture lies under it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title, 0, Qt::AlignCenter);
    layout->addWidget(tableView(), 1);
    layout->addWidget(m_input);
    m_title->setTextFormat(Qt::PlainText);
    adapter();
    V2TIMManager::sharedInstance().addAdvancedMsgListener(this);
    m_input->delegate = this;
    m_input->setFixedHeight(150);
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
    }
    return m_adapter;
}

ChatlistModelPtr ChatVC::rowFor(const V2TIMMessagePtr &message) const
{
    return ChatlistModel::fromMessage(
        message, false, m_type == V2TIM_GROUP ? V2TIM_GROUP : V2TIM_C2C);
}

QList<IndexTimImageElem> ChatVC::pictureEntries(const QList<ChatlistModelPtr> &rows)
{
    QList<IndexTimImageElem> entries;
    for (const ChatlistModelPtr &row : rows)
        if (row && std::holds_alternative<V2TIMImageElem>(row->timElem))
            entries.append(IndexTimImageElem {int(entries.size()), row->countImgItem});
    return entries;
}

void ChatVC::loadFirstPage()
{
    const quint64 generation = ++m_generation;
    QPointer<ChatVC> self(this);
    IMSendMsgManager::shared().getHistoryMessages(nullptr, 10, m_receiver, m_type == V2TIM_GROUP,
        [self, generation](const IMSendMsgResult &r) {
            if (!self || self->m_generation != generation)
                return;
            if (!r.isSucceed()) {
                IMErrorMsgManager::shared().showError(self->window(),
                    QStringLiteral("拉取消息失败:") + r.failure().errReason, r.failure().errCode);
                return;
            }
            const auto page = std::any_cast<QList<V2TIMMessagePtr>>(r.success());
            QList<ChatlistModelPtr> rows;
            // The page comes newest first; the list is oldest first.
            for (auto it = page.crbegin(); it != page.crend(); ++it)
                rows.append(self->rowFor(*it));
            self->m_oldest = page.isEmpty() ? nullptr : page.last();
            self->adapter()->reloadItems(rows);
            self->adapter()->imageElemArr = pictureEntries(rows);
        });
}

void ChatVC::chatTableViewDidScrollToTop()
{
    if (m_receiver.isEmpty() || m_loadingMore || !m_oldest)
        return;
    tableView()->headerRefreshView()->show();
    m_loadingMore = true;
    const quint64 generation = m_generation;
    QPointer<ChatVC> self(this);
    IMSendMsgManager::shared().getHistoryMessages(m_oldest, 10, m_receiver, m_type == V2TIM_GROUP,
        [self, generation](const IMSendMsgResult &r) {
            if (!self || self->m_generation != generation)
                return;
            self->tableView()->headerRefreshView()->hide();
            self->m_loadingMore = false;
            if (!r.isSucceed()) {
                IMErrorMsgManager::shared().showError(self->window(),
                    QStringLiteral("拉取更多消息失败:") + r.failure().errReason,
                    r.failure().errCode);
                return;
            }
            const auto page = std::any_cast<QList<V2TIMMessagePtr>>(r.success());
            self->m_oldest = page.isEmpty() ? nullptr : page.last();
            if (page.isEmpty())
                return;
            QList<ChatlistModelPtr> rows;
            for (auto it = page.crbegin(); it != page.crend(); ++it)
                rows.append(self->rowFor(*it));
            ChatViewAdapter *adapter = self->adapter();
            adapter->insertItemsAtTop(rows);
            if (adapter->imageElemArr) {
                QList<IndexTimImageElem> entries = pictureEntries(rows);
                entries.append(*adapter->imageElemArr);
                for (int i = 0; i < entries.size(); ++i)
                    entries[i].index = i;
                adapter->imageElemArr = entries;
            }
        });
}

void ChatVC::chatAdapterDidClickIcon(const ChatlistModelPtr &, ChatMsgDirection, const QRect &)
{
}

void ChatVC::chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message)
{
    if (delegate && message)
        delegate->handleGroupTips(message);
}

bool ChatVC::belongsHere(const V2TIMMessage &message) const
{
    if (m_receiver.isEmpty())
        return false;
    if (m_type == V2TIM_GROUP)
        return message.groupID == m_receiver;
    return message.groupID.isEmpty() && message.userID == m_receiver;
}

void ChatVC::onRecvNewMessage(const V2TIMMessagePtr &message)
{
    if (!message || !belongsHere(*message))
        return;
    // Our own sends are already in the list.
    if (message->isSelf)
        return;
    adapter()->appendItems({rowFor(message)});
}

void ChatVC::showConversation(
    int type, const QString &receiver, const V2TIMConversationPtr &conversation)
{
    m_type = type;
    m_receiver = receiver;
    m_conversation = conversation;
    m_title->setText(conversation ? conversation->showName : receiver);
    m_loadingMore = false;
    m_oldest = nullptr;
    tableView()->headerRefreshView()->hide();
    adapter()->imageElemArr.reset();
    adapter()->reloadItems({});
    loadFirstPage();
}

void ChatVC::send(const V2TIMMessagePtr &message, const QString &desc)
{
    if (m_receiver.isEmpty() || !message)
        return;
    const bool group = m_type == V2TIM_GROUP;
    IMMessageModel model(message, group ? std::nullopt : std::optional<QString>(m_receiver),
        group ? std::optional<QString>(m_receiver) : std::nullopt, 2, false, desc);
    QPointer<ChatVC> self(this);
    message->isSelf = true;
    if (message->timestamp <= 0)
        message->timestamp = QDateTime::currentSecsSinceEpoch();
    if (group)
        message->groupID = m_receiver;
    else
        message->userID = m_receiver;
    adapter()->appendItem(rowFor(message));
    IMSendMsgManager::shared().sendMessage(model, nullptr, [self](const IMSendMsgResult &r) {
        if (!r.isSucceed())
            IMErrorMsgManager::shared().showError(self ? self->window() : nullptr,
                QStringLiteral("发送消息失败:") + r.failure().errReason, r.failure().errCode);
    });
}

void ChatVC::sendText(const QString &text)
{
    send(V2TIMManager::sharedInstance().createTextMessage(text), QStringLiteral("文本消息"));
}

void ChatVC::sendImage(const QString &path)
{
    send(V2TIMManager::sharedInstance().createImageMessage(path), QStringLiteral("图片消息"));
}

void ChatVC::sendTempClassInvitation(const QString &code)
{
    const QJsonObject body {{QStringLiteral("type"), QStringLiteral("temp_class")},
        {QStringLiteral("data"), QJsonObject {{QStringLiteral("invite_code"), code}}}};
    send(V2TIMManager::sharedInstance().createCustomMessage(QJsonDocument(body).toJson()),
        QStringLiteral("临时课室消息"));
}

void ChatVC::focusInput()
{
    mainTextF()->setFocus(Qt::OtherFocusReason);
}
