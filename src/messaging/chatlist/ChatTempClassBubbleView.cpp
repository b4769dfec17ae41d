/*
 * Paints the invitation card of a temporary classroom and answers a click on its button. The text
 * helpers read the row's message afresh on each call, so one bubble can serve many rows. layout()
 * is the one source of the card's geometry, for painting as well as for finding the button under a
 * click. A click goes through enterClassRoonAction, which checks the classroom state and the
 * invitation's age before the code reaches the delegate.
 */
#include "messaging/chatlist/ChatTempClassBubbleView.h"

#include "app/notices/DJTipHUD.h"
#include "messaging/chatlist/ChatCardBubblePainting.h"
#include "messaging/chatlist/ChatlistModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

using namespace ChatCardBubblePainting;

void ChatTempClassBubbleView::setupUI()
{
    setBubbleImage(true);
}

// Anything short of a string code gives nullopt: another message type, data that is missing or not
// an object, or a numeric invite_code. An empty string still counts as a code.
std::optional<QString> ChatTempClassBubbleView::readInviteCode(const QByteArray &data)
{
    const std::optional<QJsonObject> object
        = ChatlistModel::typedCustomObject(data, QStringLiteral("temp_class"));
    const QJsonValue inner = object ? object->value(QStringLiteral("data")) : QJsonValue();
    if (!inner.isObject())
        return std::nullopt;
    const QJsonValue code = inner.toObject().value(QStringLiteral("invite_code"));
    if (!code.isString())
        return std::nullopt;
    return code.toString();
}

namespace {

// The pointer leads into the model itself, so it holds while the model lives and its timElem is
// not replaced.
const V2TIMCustomElem *customOf(const ChatlistModel *model)
{
    return model ? std::get_if<V2TIMCustomElem>(&model->timElem) : nullptr;
}

} // namespace

QString ChatTempClassBubbleView::titleText(const ChatlistModel *model)
{
    const QString nickName = model && model->userName ? *model->userName : QStringLiteral("我");
    return nickName + QStringLiteral("创建了临时课室，临时课室限时15分钟");
}

QString ChatTempClassBubbleView::createTimeText(const ChatlistModel *model)
{
    if (!model || !model->receiveTime)
        return QStringLiteral("创建时间");
    return model->receiveTime->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ChatTempClassBubbleView::inviteText(const ChatlistModel *model)
{
    const V2TIMCustomElem *custom = customOf(model);
    const std::optional<QString> code = custom ? readInviteCode(custom->data) : std::nullopt;
    return QStringLiteral("邀请码:") + code.value_or(QString());
}

// QRect::right() and bottom() name the last pixel inside, hence each + 1. For a bubble at 0,0 the
// logo covers x 16 to 55, the time starts at 55 + 1 + 8 = 64, and the lower row at y 51 + 1 + 5 =
// 57.
ChatTempClassBubbleView::Layout ChatTempClassBubbleView::layout(const QRect &b)
{
    Layout l;
    l.logo = QRect(b.left() + 16, b.top() + 12, 40, 40);
    l.createTime = QRect(l.logo.right() + 1 + 8, b.top() + 12, 160, 20);
    l.title = QRect(l.createTime.left(), l.createTime.bottom() + 1, 250, 20);
    const int lower = l.logo.bottom() + 1 + 5;
    l.bottomTip = QRect(b.left() + 16, lower, 50, 20);
    l.invite = QRect(l.bottomTip.right() + 1 + 5, lower, 100, 20);
    l.enterButton = QRect(b.right() + 1 - 12 - 60, lower, 60, 20);
    return l;
}

void ChatTempClassBubbleView::enterClassRoonAction(
    const ChatlistModel *model, QWidget *view, ChatTempClassBubbleProtocol *delegate) const
{
    // Without a time the age cannot be checked, so the click does nothing. An invitation of
    // 10:00:00 still passes at 10:15:00 and counts as expired a second later.
    if (!model || !model->receiveTime)
        return;
    if (inClassroom) {
        if (view)
            DJTipHUD::showStatus(QStringLiteral("你不能在课室内再进入临时课室。"), view, 2);
        return;
    }
    // A temporary classroom lasts its 15 minutes: an older invitation leads
    // nowhere, and the teacher hears why instead of nothing.
    if (model->receiveTime->addSecs(kLifetimeSecs) < QDateTime::currentDateTime()) {
        if (view)
            DJTipHUD::showStatus(QStringLiteral("该临时课室已过期"), view, 2);
        return;
    }
    // Tested after both tips, so they show even when no delegate is set.
    if (!delegate)
        return;
    const V2TIMCustomElem *custom = customOf(model);
    delegate->joinTempClassroom(custom ? readInviteCode(custom->data) : std::nullopt);
}

void ChatTempClassBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const Layout l = layout(rect);
    drawIcon(p, l.logo, QStringLiteral("temClassMsglogo"));
    drawLine(
        p, l.createTime, createTimeText(model), systemFont(14), hex(QStringLiteral("#202021")));
    // The title grows downwards; the logo's row below bounds it.
    QRect title = l.title;
    title.setBottom(std::max(title.bottom(), l.bottomTip.top() - 1));
    drawWrapped(p, title, titleText(model), systemFont(12), hex(QStringLiteral("#636366")));
    drawLine(
        p, l.bottomTip, QStringLiteral("临时课室"), systemFont(12), hex(QStringLiteral("#ADADB3")));
    drawLine(p, l.invite, inviteText(model), systemFont(11), hex(QStringLiteral("#ADADB3")));
    drawLine(p, l.enterButton, QStringLiteral("进入课室"), systemFont(12), buttonTitleColour(),
        Qt::AlignCenter);
}
