#pragma once

#include "TestSupport.h"
#include "contacts/GroupInforView.h"

#include <QAbstractButton>

// The panel's question answered 确认, once it is asked.
inline bool confirmQuestion(GroupInforView *panel)
{
    if (!waitUntil([&] { return panel->question() != nullptr; }))
        return false;
    for (QAbstractButton *b : panel->question()->buttons())
        if (b->text() == "确认") {
            b->click();
            return true;
        }
    return false;
}
