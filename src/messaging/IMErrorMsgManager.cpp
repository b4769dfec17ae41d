/*
 * Turns IM failures into notices and logs in to IM again when the login is lost. Errors, failed
 * actions and unconfirmed sends all go through tell, which picks the kind of notice and then
 * checks the code. A lost login is noticed in two ways, by the code of a failed request or by the
 * service's own signal, and both lead to the same login call.
 */
#include "messaging/IMErrorMsgManager.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
constexpr qint32 kImLoginGone = 6014;
} // namespace

IMErrorMsgManager::IMErrorMsgManager()
{
    connect(&V2TIMManager::sharedInstance(), &V2TIMManager::loginLost, this,
        [] { HttpRequest::shared().loginIM(); });
}

IMErrorMsgManager &IMErrorMsgManager::shared()
{
    // Created by the first call, which also makes the loginLost connection, and kept until the
    // process ends.
    static IMErrorMsgManager *instance = new IMErrorMsgManager;
    return *instance;
}

void IMErrorMsgManager::showError(QWidget *view, const std::optional<QString> &text, qint32 code)
{
    tell(view, text.value_or(QStringLiteral("IM出错")), code, false);
}

void IMErrorMsgManager::tell(QWidget *view, const QString &text, qint32 code, bool outcome,
    int seconds, const QString &about, const QString &topic)
{
    QWidget *target = view ? view : QApplication::activeWindow();
    if (target && outcome)
        DJTipHUD::showOutcome(text, target, seconds, about, topic);
    else if (target)
        show(text, target);
    // Stands outside the choice of notice, so the login is restored even when there is no window
    // to show anything in.
    if (code == kImLoginGone)
        HttpRequest::shared().loginIM();
}

void IMErrorMsgManager::showUnconfirmed(QWidget *view, const QString &about, const QString &topic)
{
    // Code 0 reports no error, so a missing answer alone does not start a new login.
    tell(view, QStringLiteral("网络无应答，消息是否送达待确认"), 0, true, 2, about, topic);
}

void IMErrorMsgManager::showActionFailure(QWidget *view, const QString &text, qint32 code,
    int seconds, const QString &about, const QString &topic)
{
    // A notice that shows keeps any other out, and during an outage one
    // usually does (a failed history, the request layer's network notice, a
    // page's failure): the teacher must still learn why the message is back
    // in the input.
    tell(view, text, code, true, seconds, about, topic);
}

void IMErrorMsgManager::show(const QString &text, QWidget *view)
{
    DJTipHUD::showStatus(text, view, 2);
}

std::optional<QList<V2TIMMessagePtr>> IMErrorMsgManager::historyPage(
    QWidget *view, const IMSendMsgResult &answer, const QString &failPrefix)
{
    if (!answer.isSucceed()) {
        showError(view, failPrefix + answer.failure().errReason, answer.failure().errCode);
        return std::nullopt;
    }
    // The cast throws std::bad_any_cast if the answer holds another type, so pass answers of
    // history requests here and no others.
    return std::any_cast<QList<V2TIMMessagePtr>>(answer.success());
}

void IMErrorMsgManager::markRead(
    QWidget *view, const QString &receiver, bool isGroup, qint64 upToSeq)
{
    // Weak, because the answer may come after the view has closed; the failure is then not shown.
    QPointer<QWidget> owner(view);
    IMSendMsgManager::shared().markAsRead(
        receiver, isGroup, upToSeq, [owner](const IMSendMsgResult &r) {
            if (owner && !r.isSucceed())
                IMErrorMsgManager::shared().showError(owner,
                    QStringLiteral("设置已读消息失败:") + r.failure().errReason,
                    r.failure().errCode);
        });
}
