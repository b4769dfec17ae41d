#include "messaging/CopyPasteTextField.h"
#include "messaging/ChatInputBar.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Bar : public QWidget, public ChatInputBar, public ChatTextViewDelegate
{
public:
    ChatTextViewDelegate *delegate() const override
    {
        return withDelegate ? const_cast<Bar *>(this) : nullptr;
    }
    void textFieldDidBecomeActive() override { ++activations; }
    bool withDelegate = true;
    int activations = 0;
};

TEST(TextFieldsTest, ChatFieldTellsItsBarEachTimeItTakesFocus)
{
    Bar bar;
    auto *field = new CopyPasteTextField(&bar);
    auto *other = new QLineEdit(&bar);
    bar.show();
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    field->setFocus();
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 0); // not wired yet
    field->cpTxtDelegate = &bar;
    other->setFocus();
    field->setFocus();
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 2);
    bar.withDelegate = false;
    other->setFocus();
    field->setFocus();
    EXPECT_EQ(bar.activations, 2);
    EXPECT_TRUE(field->hasFocus());
}

} // namespace
