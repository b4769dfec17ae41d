/*
 * Checks the left tool bar: which buttons a room gets and where, how a chosen tool is reported,
 * and what the tips say. The bar shares state with the rest of the program through Global: the
 * kind of room is set there before a bar is built, and choosing a tool writes the current one
 * back. Tests that change these values put them back at their end, since the next test sees the
 * same object.
 */
#include "panels/LeftToolView.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Keeps the order of buttons(), so comparing the result checks the order from top to bottom as
// well as the spacing.
std::vector<int> tops(const LeftToolView &bar)
{
    std::vector<int> ys;
    for (const LeftToolBtn *b : bar.buttons())
        ys.push_back(b->y());
    return ys;
}
} // namespace

TEST(LeftToolViewTest, LayoutsForChatAndStudyHubRooms)
{
    struct Case
    {
        bool chat, hub;
        int count;
        std::vector<int> ys;
        QString rosterTip;
    };
    // Below the cloud drive: the diagnostic lessons, or a study-hub room's
    // lianmai.
    const Case cases[] = {
        {true, false, 12, {4, 44, 84, 124, 164, 204, 244, 284, 324, 364, 404, 444},
            QStringLiteral("学生名册")},
        {false, false, 11, {4, 44, 84, 124, 164, 204, 244, 284, 324, 364, 404},
            QStringLiteral("学生名册")},
        {true, true, 12, {4, 44, 84, 124, 164, 204, 244, 284, 324, 364, 404, 444},
            QStringLiteral("连麦")},
        {false, true, 11, {4, 44, 84, 124, 164, 204, 244, 284, 324, 364, 404},
            QStringLiteral("连麦")},
    };
    // Buttons start at 4 and follow every 40, so the twelfth lies at 4 + 11 * 40 = 444. A bar
    // without chat has one button fewer and ends at 404.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        // Has to be set before the bar is built, because the choice of buttons depends on it.
        Global::shared().isStudyHubRoom = c.hub;
        LeftToolView bar(QRect(0, 0, 44, 40 * c.count), c.chat);
        EXPECT_EQ(bar.buttonCount(), c.count);
        EXPECT_EQ(tops(bar), c.ys);
        // The chat button sits somewhere above this one: with it the button is ninth, at 4 + 8 *
        // 40 = 324, and without it one step higher.
        EXPECT_EQ(bar.buttonWithTag(9)->y(), c.chat ? 324 : 284);
        LeftToolBtn *diagnose = bar.buttonWithTag(int(LeftToolType::diagnose));
        // A study-hub room lacks this button and yet has the same count, so another one makes up
        // for it.
        EXPECT_EQ(diagnose != nullptr, !c.hub);
        if (diagnose) {
            EXPECT_EQ(diagnose->y(), c.chat ? 364 : 324);
            EXPECT_EQ(diagnose->toolTip(), QStringLiteral("诊断课"));
        }
        EXPECT_EQ(bar.buttons().last()->toolTip(), c.rosterTip);
        // The tag stays 11 in both kinds of room; only the tip tells them apart.
        EXPECT_EQ(bar.buttons().last()->tag, 11);
    }
    Global::shared().isStudyHubRoom = false;
}

TEST(LeftToolViewTest, ThePenButtonCarriesItsShapeAndDeleteKeepsTheTool)
{
    LeftToolView bar(QRect(0, 0, 44, 440), true);
    std::vector<LeftToolType> reported;
    bar.handleToolAction = [&](LeftToolType t) { reported.push_back(t); };
    // A new bar starts with the pen selected; state 1 is selected and 0 is not.
    EXPECT_EQ(bar.selectBtn, bar.selectDrawingBtn);
    EXPECT_EQ(bar.selectBtn->state(), 1);

    QTest::mouseClick(bar.selectTextBtn, Qt::LeftButton);
    EXPECT_EQ(Global::shared().currentLeftToolBtn, LeftToolType::texting);
    // A rectangle chosen on the colour board while the text box is the tool.
    Global::shared().chooseGraphBtn = ColorGraphBtnType::rectBtn;
    // Called with the text button, which is the selected one. The bar still moves the selection to
    // the pen button, since a shape can only be drawn with that.
    bar.setPenToolImage(bar.selectBtn);
    EXPECT_EQ(bar.selectBtn, bar.selectDrawingBtn);
    EXPECT_EQ(bar.selectDrawingBtn->tag, 7);
    EXPECT_EQ(bar.selectDrawingBtn->normalImage, QStringLiteral("draw_pen_rect"));
    // The handler hears the exact shape, while Global keeps only the general drawing tool.
    EXPECT_EQ(reported.back(), LeftToolType::rect);
    EXPECT_EQ(Global::shared().currentLeftToolBtn, LeftToolType::drawing);
    EXPECT_EQ(bar.selectTextBtn->state(), 0);

    // Delete acts once: it is reported like the others but does not become the current tool.
    QTest::mouseClick(bar.buttonWithTag(4), Qt::LeftButton); // delete
    EXPECT_EQ(reported.back(), LeftToolType::delete_);
    EXPECT_EQ(Global::shared().currentLeftToolBtn, LeftToolType::drawing);

    // Only the pen and text buttons report the pointer.
    std::vector<int> entered;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::mouseEnteredBtn,
        [&](const Notification &n) { entered.push_back(n.object.toInt()); });
    for (LeftToolBtn *b : bar.buttons()) {
        // Made by hand and sent directly, so each handler has run before the loop goes on and the
        // real pointer plays no part.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(b, &enter);
    }
    // The notification carries the button's tag: 7 is the pen button, which took that tag with the
    // rectangle, and 2 is the text button.
    EXPECT_EQ(entered, std::vector<int>({7, 2}));
    Global::shared().chooseGraphBtn = ColorGraphBtnType::curveBtn;
    Global::shared().currentLeftToolBtn = LeftToolType::drawing;
}

TEST(LeftToolViewTest, TipsNameTheKeysOfThisKeyboard)
{
    LeftToolView bar(QRect(0, 0, 44, 440), true);
    const QList<LeftToolBtn *> b = bar.buttons();
    // Stops here if the bar is too short, before the list is indexed.
    ASSERT_GE(b.size(), 7);
    const std::pair<LeftToolBtn *, QString> cases[] = {
        {b[0], QStringLiteral("选择&移动(Ctrl+G)")},
        {b[1], QStringLiteral("画笔(Ctrl+P)")},
        {b[2], QStringLiteral("激光笔(Ctrl+L)")},
        {b[3], QStringLiteral("文本框(Ctrl+T)")},
        {bar.shotB, QStringLiteral("截图(Ctrl+S)")},
        {bar.buttonWithTag(4), QStringLiteral("删除(Ctrl+D)")},
    };
    for (const auto &[button, tip] : cases) {
        SCOPED_TRACE(tip.toStdString());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip(), tip);
        // The part in brackets reads back as one Ctrl chord.
        const QString keys = tip.section(QLatin1Char('('), 1).chopped(1);
        // The lines above cut "Ctrl+G" out of the tip: everything after the first bracket, less
        // the closing one. Portable text reads Ctrl by that name whatever the system's language.
        const QKeySequence chord = QKeySequence::fromString(keys, QKeySequence::PortableText);
        ASSERT_EQ(chord.count(), 1);
        // Compared for equality, so a further modifier such as Shift would fail.
        EXPECT_EQ(chord[0].keyboardModifiers(), Qt::ControlModifier);
    }
}
