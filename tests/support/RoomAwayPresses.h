#pragma once

// Presses made while the classroom's room is away: each is refused with the
// room's word, and `unchanged` (if given) checks what it must have left.

#include "app/notices/DJTipHUD.h"
#include "app/notices/HudBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

inline QString roomAwayWord()
{
    return QStringLiteral("课室连接中断，操作未生效，请稍后再试");
}

struct AwayPress
{
    const char *name;
    std::function<void()> press;
};

inline std::function<void()> clickOn(QAbstractButton *button)
{
    return [button] { QTest::mouseClick(button, Qt::LeftButton); };
}

inline void expectEachRefusedWhileAway(
    std::initializer_list<AwayPress> presses, const std::function<void()> &unchanged = {})
{
    for (const AwayPress &p : presses) {
        SCOPED_TRACE(p.name);
        DJTipHUD::dismiss();
        p.press();
        EXPECT_EQ(DJTipHUD::instance()->label()->text(), roomAwayWord());
        if (unchanged)
            unchanged();
    }
}
