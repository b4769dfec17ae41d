#include "messaging/ChatVC.h"

#include "messaging/IMErrorMsgManager.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

ChatVC::ChatVC(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_input(new QLineEdit(this))
{
    // Opaque: the placeholder picture lies under it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title, 1, Qt::AlignCenter);
    layout->addWidget(m_input);
    m_title->setTextFormat(Qt::PlainText);
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_input->text();
        if (text.isEmpty())
            return;
        m_input->clear();
        sendText(text);
    });
}

void ChatVC::showConversation(
    int type, const QString &receiver, const V2TIMConversationPtr &conversation)
{
    m_type = type;
    m_receiver = receiver;
    m_conversation = conversation;
    m_title->setText(conversation ? conversation->showName : receiver);
}

void ChatVC::send(const V2TIMMessagePtr &message, const QString &desc)
{
    if (m_receiver.isEmpty() || !message)
        return;
    const bool group = m_type == V2TIM_GROUP;
    IMMessageModel model(message, group ? std::nullopt : std::optional<QString>(m_receiver),
        group ? std::optional<QString>(m_receiver) : std::nullopt, 2, false, desc);
    QPointer<ChatVC> self(this);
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

void ChatVC::sendTempClassInvitation(const QString &code)
{
    const QJsonObject body {{QStringLiteral("type"), QStringLiteral("temp_class")},
        {QStringLiteral("data"), QJsonObject {{QStringLiteral("invite_code"), code}}}};
    send(V2TIMManager::sharedInstance().createCustomMessage(QJsonDocument(body).toJson()),
        QStringLiteral("临时课室消息"));
}

void ChatVC::focusInput()
{
    m_input->setFocus(Qt::OtherFocusReason);
}
