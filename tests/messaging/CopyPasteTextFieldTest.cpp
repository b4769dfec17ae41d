/*
 * Checks two behaviours of the text field: once its delegate is set, gaining focus notifies that
 * delegate; and Return, keypad Enter and Alt+Return raise sendRequested without changing the text,
 * while Ctrl+Return inserts a line break.
 */
#include "messaging/CopyPasteTextField.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Bar : public QWidget, public CopyPasteTxtBecomeFirstResp
{
public:
    void becomeFirstResponder(CopyPasteTextField &) override { ++activations; }
    int activations = 0;
};

TEST(TextFieldsTest, ChatFieldTellsItsBarEachTimeItTakesFocus)
{
    Bar bar;
    auto *field = new CopyPasteTextField(&bar);
    auto *other = new QLineEdit(&bar);
    bar.show();
    bar.activateWindow();
    // Qt delivers focus events to widgets in the active window, so the counts below mean nothing
    // until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    field->setFocus();
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 0); // not wired yet
    field->cpTxtDelegate = &bar;
    // Focus has to leave first, since setFocus on the widget that already holds it raises no new
    // focus-in event.
    other->setFocus();
    field->setFocus();
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 2);
    field->cpTxtDelegate = nullptr;
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 2);
    EXPECT_TRUE(field->hasFocus());
}

TEST(TextFieldsTest, ReturnEnterAndAltReturnAskToSendCtrlReturnBreaksTheLine)
{
    CopyPasteTextField field;
    field.show();
    int asked = 0;
    QObject::connect(&field, &CopyPasteTextField::sendRequested, [&] { ++asked; });
    QTest::keyClicks(&field, "ab");
    QTest::keyClick(&field, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(&field, "cd");
    EXPECT_EQ(field.toPlainText(), "ab\ncd");
    EXPECT_EQ(asked, 0);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(field.toPlainText(), "ab\ncd"); // the owner clears it
}

} // namespace
