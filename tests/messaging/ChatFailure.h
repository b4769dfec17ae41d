#pragma once

#include "messaging/ChatVC.h"

#include <QLabel>
#include <QString>

// A history's failure as the chat itself tells it (not a passing notice),
// empty when it tells none.
inline QString failureInChat(const ChatVC &chat)
{
    const auto *label = chat.findChild<QLabel *>("historyFailure", Qt::FindDirectChildrenOnly);
    return label && label->isVisible() ? label->text() : QString();
}
