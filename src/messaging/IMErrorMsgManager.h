#pragma once

#include "messaging/im/IMSendMsgManager.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

// Shows an IM failure to the teacher, and restores a lost IM login: on
// 6014, and as soon as the service says it lost the login.
//
// Main thread.
class IMErrorMsgManager : public QObject
{
    Q_OBJECT
public:
    static IMErrorMsgManager &shared();

    // A 2-second tip in view (else the active window), text "IM出错" when
    // none; code 6014 (the IM login is gone) also logs in to IM again.
    void showError(QWidget *view, const std::optional<QString> &text, qint32 code);
    // A send whose answer did not come in time: a 2-second tip in view that
    // it is not confirmed yet (its fate is learned when the service answers),
    // as an action's failure is told.
    // topic: the send's, so that its fate told later takes this one's place.
    void showUnconfirmed(QWidget *view, const QString &about = {}, const QString &topic = {});
    // An action's failure (a send, a deletion), as showError, in place of any
    // notice on screen (a failed history, the network's...) and kept for its
    // time (DJTipHUD::showOutcome): the teacher learns why what she did did
    // not happen. One told after a long wait stays `seconds` at least, long
    // enough to be read. `about` names the chat it was for when she has
    // moved on from it; `topic` as DJTipHUD::showOutcome's.
    void showActionFailure(QWidget *view, const QString &text, qint32 code, int seconds = 2,
        const QString &about = {}, const QString &topic = {});
    // Marks a conversation read (up to the message of upToSeq when given);
    // a failure shows over view while it lives.
    void markRead(QWidget *view, const QString &receiver, bool isGroup, qint64 upToSeq = 0);
    // The page of a history answer (newest first), or none once its failure
    // is shown over view after failPrefix.
    std::optional<QList<V2TIMMessagePtr>> historyPage(
        QWidget *view, const IMSendMsgResult &answer, const QString &failPrefix);

private:
    IMErrorMsgManager();
    void show(const QString &text, QWidget *view);
    void tell(QWidget *view, const QString &text, qint32 code, bool outcome, int seconds = 2,
        const QString &about = {}, const QString &topic = {});
};
