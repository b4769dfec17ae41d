/*
 * Turns a group notice into one sentence and draws it as a single centred line. The two steps are
 * independent: showTips builds the text, and paint draws whatever text it is given.
 */
#include "messaging/chatlist/ChatSystemMsgCellView.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

QString ChatSystemMsgCellView::showTips(const V2TIMElem &tim)
{
    const auto *tips = std::get_if<V2TIMGroupTipsElem>(&tim);
    if (!tips)
        return {};
    const QString op = tips->opMember ? tips->opMember->nickName : QString();
    QString names;
    // Each name brings its own leading space, so members A and B joining read as " A B" inside the
    // quotes. Null members and empty nicknames are left out.
    for (const auto &member : tips->memberList)
        if (member && !member->nickName.isEmpty())
            names += QLatin1Char(' ') + member->nickName;
    const QString q = QStringLiteral("\"");
    switch (tips->type) {
    case V2TIM_GROUP_TIPS_TYPE_JOIN:
        return q + names + q + QStringLiteral(" 加入该群");
    case V2TIM_GROUP_TIPS_TYPE_INVITE:
        return op + QStringLiteral(" 邀请 ") + q + names + q + QStringLiteral(" 进入该群");
    case V2TIM_GROUP_TIPS_TYPE_QUIT:
        return q + op + q + QStringLiteral(" 退出该群");
    case V2TIM_GROUP_TIPS_TYPE_KICKED:
        return q + names + q + QStringLiteral(" 已被 ") + op + QStringLiteral(" 踢出该群");
    case V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE:
        // Only the first change is looked at. An empty list, a null entry or a change other than a
        // rename falls through to the general text below.
        if (!tips->groupChangeInfoList.isEmpty() && tips->groupChangeInfoList.first()
            && tips->groupChangeInfoList.first()->type == V2TIM_GROUP_INFO_CHANGE_TYPE_NAME)
            return q + op + q + QStringLiteral(" 修改群名为 ") + q
                + tips->groupChangeInfoList.first()->value + q;
        break;
    default:
        break;
    }
    return QStringLiteral("一般的系统消息");
}

void ChatSystemMsgCellView::paint(QPainter &p, const QRect &rect, const QString &text)
{
    QFont font;
    font.setPixelSize(11);
    p.save();
    p.setFont(font);
    QColor grey(Qt::lightGray);
    grey.setAlphaF(0.8f);
    p.setPen(grey);
    p.drawText(rect, Qt::AlignCenter,
        QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, rect.width())));
    p.restore();
}
