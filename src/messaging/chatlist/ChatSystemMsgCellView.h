#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QRect>
#include <QString>

class QPainter;

// The row of a group notice (join, invite, quit, kick, rename): one line of
// grey text centred in the row, cut at its tail.
class ChatSystemMsgCellView
{
public:
    // The notice text of an element; empty for anything but a group notice.
    static QString showTips(const V2TIMElem &tim);
    static void paint(QPainter &painter, const QRect &rect, const QString &text);
};
