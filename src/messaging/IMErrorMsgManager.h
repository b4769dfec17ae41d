#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

// Shows an IM failure to the teacher, and restores a lost IM login.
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
    // Marks a conversation read; a failure shows over view while it lives.
    void markRead(QWidget *view, const QString &receiver, bool isGroup);

private:
    IMErrorMsgManager() = default;
};
