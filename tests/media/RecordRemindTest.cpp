// The recording and leave reminder: where each answer goes, and its window.
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"

#include "TestSupport.h"
#include "app/controls/TextLabel.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

struct Answers
{
    QList<bool> closue;
    QList<bool> leave;
};

void install(NewRecordRemindVC &vc, Answers &a)
{
    vc.closue = [&a](bool v) { a.closue.append(v); };
    vc.leaveRemindClosure = [&a](bool v) { a.leave.append(v); };
}

} // namespace

TEST(RecordRemind, EachButtonAnswersItsClosure)
{
    enum class Prompt { ready, stop, leave };
    struct Case
    {
        const char *name;
        Prompt prompt;
        QPushButton *(*button)(NewRecordRemindVC &);
        QList<bool> closue, leave;
    };
    const Case cases[] = {
        {"开启", Prompt::ready,
            [](NewRecordRemindVC &v) { return v.recordReadyView()->openRecordBtn(); }, {true}, {}},
        {"忽略", Prompt::ready,
            [](NewRecordRemindVC &v) { return v.recordReadyView()->cancelBtn(); }, {false}, {}},
        {"stop 确定", Prompt::stop,
            [](NewRecordRemindVC &v) { return v.cancelTipView()->sureBtton(); }, {true}, {}},
        {"stop 取消", Prompt::stop,
            [](NewRecordRemindVC &v) { return v.cancelTipView()->cancelBtn(); }, {false}, {}},
        {"leave 确定", Prompt::leave,
            [](NewRecordRemindVC &v) { return v.cancelTipView()->sureBtton(); }, {}, {true}},
        {"leave 取消", Prompt::leave,
            [](NewRecordRemindVC &v) { return v.cancelTipView()->cancelBtn(); }, {}, {false}},
        {"leave close cross", Prompt::leave,
            [](NewRecordRemindVC &v) { return v.cancelTipView()->closeBtn(); }, {}, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewRecordRemindVC vc;
        Answers a;
        install(vc, a);
        if (c.prompt != Prompt::ready) {
            vc.cancelTipView()->isRecordTip = c.prompt == Prompt::stop;
            vc.cancelTipView()->setRecordTip();
        }
        c.button(vc)->click();
        EXPECT_EQ(a.closue, c.closue);
        EXPECT_EQ(a.leave, c.leave);
    }
}

TEST(RecordRemind, CardTextsFollowTheQuestion)
{
    NewRecordCancelView card;
    EXPECT_EQ(card.headTitleL()->text(), QStringLiteral("取消录课"));
    EXPECT_EQ(card.contentLabel()->text(),
        QStringLiteral("是否关闭录课状态？\n关闭录课状态后，后台无法查看剩余课堂回放"));
    card.isRecordTip = false;
    card.setRecordTip();
    EXPECT_EQ(card.headTitleL()->text(), QStringLiteral("离开课室"));
    EXPECT_EQ(card.contentLabel()->text(),
        QStringLiteral("未到计划下课时间，\n离开教室会影响课时统计，是否确认离开？"));
}

// Without closures, and without a container, answers go nowhere.
TEST(RecordRemind, AnswersWithoutAReceiverAreDropped)
{
    NewRecordRemindVC vc;
    vc.cancelTipView()->isRecordTip = false;
    vc.cancelTipView()->sureBtton()->click();
    vc.recordReadyView()->openRecordBtn()->click();
    NewRecordCancelView orphan;
    orphan.sureBtton()->click();
    SUCCEED();
}

TEST(RecordRemind, WindowIsFixedAndOneAtATime)
{
    EXPECT_EQ(RecordRemindWC::reminderFrame(QRect(0, 25, 1440, 875)), QRect(50, 145, 1340, 635));
    EXPECT_EQ(RecordRemindWC::reminderFrame(std::nullopt), QRect(0, 0, 500, 300));

    RecordRemindWC first;
    first.setContentViewController(new NewRecordRemindVC);
    first.showWindow();
    RecordRemindWindow *w = first.window();
    EXPECT_EQ(w->size(), RecordRemindWindow::kSize);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->objectName(), QStringLiteral("recordReminderWindow"));
    EXPECT_TRUE(w->isVisible());

    // A second reminder window closes the first one.
    RecordRemindWC second;
    second.showWindow();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(second.window()->isVisible());
}
