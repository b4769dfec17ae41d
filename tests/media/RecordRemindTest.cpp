// The recording and leave reminder: where each answer goes, and its window.
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"

#include "TestSupport.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/WindowTranslucency.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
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

// A reminder window on screen with its content, showing the card with the
// leave question (or the strip).
struct ShownReminder
{
    explicit ShownReminder(bool card)
    {
        wc.setContentViewController(content);
        install(*content, answers);
        wc.showWindow();
        // The frame the classroom used to give the content, larger than the
        // window.
        content->setGeometry(0, 0, 600, 500);
        content->recordReadyView()->setVisible(!card);
        content->cancelTipView()->setVisible(card);
        content->cancelTipView()->isRecordTip = false;
        content->cancelTipView()->setRecordTip();
    }
    RecordRemindWindow *window() { return wc.window(); }
    // Where a click on `button` lands in the window.
    QPoint centreOf(QWidget *button) { return button->mapTo(window(), button->rect().center()); }

    RecordRemindWC wc;
    NewRecordRemindVC *content = new NewRecordRemindVC;
    Answers answers;
};

} // namespace

// Whatever frame its owner gives the content, the prompts lie inside the
// window and a click at each button's centre reaches that button.
TEST(RecordRemind, PromptsLieInsideTheWindowWithEveryButtonReachable)
{
    for (bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "strip");
        ShownReminder r(card);
        RecordRemindWindow *w = r.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(r.content->geometry(), w->rect());
        QWidget *prompt = r.content->shownPrompt();
        ASSERT_NE(prompt, nullptr);
        const QRect inWindow(prompt->mapTo(w, QPoint(0, 0)), prompt->size());
        EXPECT_TRUE(w->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();

        NewRecordCancelView *c = r.content->cancelTipView();
        NewRecordReadyView *s = r.content->recordReadyView();
        const QList<QPushButton *> buttons = card
            ? QList<QPushButton *> {c->cancelBtn(), c->sureBtton(), c->closeBtn()}
            : QList<QPushButton *> {s->cancelBtn(), s->openRecordBtn()};
        for (QPushButton *button : buttons) {
            const QPoint at = r.centreOf(button);
            EXPECT_TRUE(w->rect().contains(at)) << button->text().toStdString();
            EXPECT_EQ(w->childAt(at), button) << button->text().toStdString();
        }
        // A real click through the window answers.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, r.centreOf(buttons.first()));
        EXPECT_EQ(card ? r.answers.leave : r.answers.closue, QList<bool> {false});
    }
}

// Return answers with the confirming button, Escape with the other, with the
// focus where the prompt put it or on the window itself.
TEST(RecordRemind, ReturnConfirmsAndEscapeDeclines)
{
    struct Case
    {
        bool card;
        Qt::Key key;
        bool focusOnWindow;
        QList<bool> closue, leave;
    };
    const Case cases[] = {
        {true, Qt::Key_Return, false, {}, {true}},
        {true, Qt::Key_Enter, true, {}, {true}},
        {true, Qt::Key_Escape, false, {}, {false}},
        {false, Qt::Key_Return, false, {true}, {}},
        {false, Qt::Key_Return, true, {true}, {}},
        {false, Qt::Key_Escape, true, {false}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 key %2 window focus %3")
                         .arg(c.card ? "card" : "strip")
                         .arg(c.key)
                         .arg(c.focusOnWindow)
                         .toStdString());
        ShownReminder r(c.card);
        RecordRemindWindow *w = r.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (c.focusOnWindow) {
            if (QWidget *focused = w->focusWidget())
                focused->clearFocus();
        }
        QTest::keyClick(w->windowHandle(), c.key);
        EXPECT_EQ(r.answers.closue, c.closue);
        EXPECT_EQ(r.answers.leave, c.leave);
    }
}

// Without a compositor a see-through window shows black around its prompt:
// the reminder is opaque there and cut to the prompt it shows.
TEST(RecordRemind, WithoutACompositorTheWindowIsCutToItsPrompt)
{
    WindowTranslucency::setProbeForTesting([] { return false; });
    const auto restore = qScopeGuard([] { WindowTranslucency::setProbeForTesting({}); });
    {
        ShownReminder r(true);
        RecordRemindWindow *w = r.window();
        EXPECT_FALSE(WindowTranslucency::isTranslucent(w));
        const auto within = [&](QWidget *prompt) {
            const QRect area(prompt->mapTo(w, QPoint(0, 0)), prompt->size());
            return w->mask().boundingRect() == area;
        };
        EXPECT_TRUE(within(r.content->cancelTipView()));
        r.content->cancelTipView()->hide();
        r.content->recordReadyView()->show();
        EXPECT_TRUE(within(r.content->recordReadyView()));
        // Its rounded corners stay out, its middle in.
        QWidget *strip = r.content->recordReadyView();
        EXPECT_FALSE(w->mask().contains(strip->mapTo(w, QPoint(0, 0))));
        EXPECT_TRUE(w->mask().contains(r.centreOf(strip)));
    }
    WindowTranslucency::setProbeForTesting([] { return true; });
    {
        ShownReminder r(true);
        EXPECT_TRUE(WindowTranslucency::isTranslucent(r.window()));
        EXPECT_TRUE(r.window()->mask().isEmpty());
    }
}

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

// An answer reaches its own closure only: without it the answer is dropped,
// never handed to the other question's closure.
TEST(RecordRemind, AnswersWithoutTheirReceiverAreDropped)
{
    NewRecordRemindVC vc;
    Answers a;
    vc.closue = [&a](bool v) { a.closue.append(v); };
    vc.cancelTipView()->isRecordTip = false;
    vc.cancelTipView()->setRecordTip();
    vc.cancelTipView()->sureBtton()->click();
    vc.cancelTipView()->closeBtn()->click();
    EXPECT_TRUE(a.closue.isEmpty());

    vc.closue = nullptr;
    vc.leaveRemindClosure = [&a](bool v) { a.leave.append(v); };
    vc.recordReadyView()->openRecordBtn()->click();
    vc.cancelTipView()->isRecordTip = true;
    vc.cancelTipView()->setRecordTip();
    vc.cancelTipView()->sureBtton()->click();
    EXPECT_TRUE(a.leave.isEmpty());
    // Both present again: each answer finds its own.
    install(vc, a);
    vc.cancelTipView()->sureBtton()->click();
    EXPECT_EQ(a.closue, QList<bool> {true});
    EXPECT_TRUE(a.leave.isEmpty());

    // A card outside any reminder answers nobody and keeps its question.
    NewRecordCancelView orphan;
    orphan.sureBtton()->click();
    EXPECT_EQ(orphan.headTitleL()->text(), QStringLiteral("取消录课"));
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
