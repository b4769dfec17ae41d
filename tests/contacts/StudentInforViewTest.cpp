/*
 * Checks the detail card for a student or a teacher without opening the contacts page. A test puts
 * a record in item or teacherItem, calls showStudent or showTeacher, and reads the labels, buttons
 * and picture back. The last test also takes buttons from the class group card, to compare their
 * colours before and after a hover.
 */
#include "contacts/StudentInforView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/WebImageLoader.h"
#include "contacts/ClassGroupInfoV.h"

#include "TestSupport.h"

#include <QJsonObject>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

StudentModelPtr student(const QJsonObject &json)
{
    return std::make_shared<StudentModel>(json);
}

} // namespace

TEST(StudentInforViewTest, GenderIsFemaleForOneAndMaleForEveryOtherValue)
{
    const struct
    {
        std::optional<QString> gender;
        // QString() gives an optional that holds a null string, while std::nullopt holds nothing;
        // both have to come out as 男, as does the unlisted value "2".
        QString shown;
    } cases[] = {{"1", "女"}, {"0", "男"}, {"2", "男"}, {QString(), "男"}, {std::nullopt, "男"}};
    for (const auto &c : cases)
        EXPECT_EQ(StudentInforView::genderText(c.gender), c.shown);
}

TEST(StudentInforViewTest, StudentRowsHeadingAndTeacherMode)
{
    StudentInforView card;
    card.resize(560, 670);
    // Qt reports a child as not visible while its window is hidden, so the isVisible checks below
    // need the card shown.
    card.show();
    // The name carries markup on purpose: the name label must show it literally as plain text, and
    // the rich text heading must escape it. Status 2 reads 在读, so with the grade the heading holds
    // "三年级-在读".
    card.item = student({{"name", "<b>王</b>"}, {"gradeName", "三年级"}, {"status", 2},
        {"gender", "1"}, {"mobile", "138"}});
    card.showStudent();
    EXPECT_EQ(card.nameL()->text(), "<b>王</b>");
    EXPECT_EQ(card.nameL()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.gradeL()->text(), "三年级");
    EXPECT_EQ(card.stateL()->text(), "在读");
    EXPECT_EQ(card.genderL()->text(), "女");
    EXPECT_EQ(card.teleL()->text(), "138");
    // The name stays text in the heading.
    EXPECT_TRUE(card.headTitleL()->text().contains("&lt;b&gt;王&lt;/b&gt;"));
    EXPECT_TRUE(card.headTitleL()->text().contains("  三年级-在读"));
    EXPECT_TRUE(card.buttons().at(3)->isVisible());

    // Sent without a state: refunded.
    card.item = student({{"name", "李"}});
    card.showStudent();
    // With no grade, nothing stands between the two spaces and the dash, so the heading ends in "
    // -退费".
    EXPECT_TRUE(card.headTitleL()->text().contains("李</span><span style=\"font-size:14px; "
                                                   "color:black;\">  -退费</span>"))
        << card.headTitleL()->text().toStdString();
    EXPECT_EQ(card.stateL()->text(), "退费");
    EXPECT_EQ(card.genderL()->text(), "男"); // no gender given
    // A record made by hand has no state: the heading ends in "-".
    card.item = std::make_shared<StudentModel>(QStringLiteral("2001"), QStringLiteral("李"));
    card.showStudent();
    EXPECT_TRUE(card.headTitleL()->text().contains("李</span><span style=\"font-size:14px; "
                                                   "color:black;\">  -</span>"))
        << card.headTitleL()->text().toStdString();

    // The same card is reused after showing students, so this also checks that showTeacher hides
    // the gender label and the button at index 2 left over from student mode.
    auto node = std::make_shared<Node>();
    node->ID = "1002";
    node->name = "周明远";
    node->orgzName = "朝阳校区";
    card.teacherItem = node;
    card.showTeacher();
    EXPECT_EQ(card.orgL()->text(), "朝阳校区");
    EXPECT_TRUE(card.orgL()->isVisible());
    EXPECT_FALSE(card.genderL()->isVisible());
    EXPECT_FALSE(card.buttons().at(2)->isVisible());
    EXPECT_TRUE(card.buttons().at(1)->isVisible());
}

TEST(StudentInforViewTest, AnotherPersonStartsFromTheDefaultPictureAndLateLoadsAreDropped)
{
    StudentInforView card;
    card.item = student({{"name", "甲"}, {"headImageUrl", "http://127.0.0.1:9/a.png"}});
    card.showStudent();
    // Read straight after showStudent, before the event loop has run, so the default picture must
    // be set at once and not only when the load fails.
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
    // A hand-made record with an address that is none: the default, not
    // the last person's picture.
    card.item = std::make_shared<StudentModel>(
        std::optional<QString>("x"), "乙", std::optional<QString>("not an address"));
    card.showStudent();
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
    // The first load fails meanwhile and lands nowhere: a load of the same
    // address joins it, or follows it, and fails after it.
    QObject context;
    bool failed = false;
    WebImageLoader::shared().load(QUrl(QStringLiteral("http://127.0.0.1:9/a.png")), &context,
        [&](const WebImageResult &) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    // The card's own callback for that address may still be queued when this test's callback runs,
    // so the queue is drained before the picture is checked for the last time.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
}

TEST(StudentInforViewTest, TheCardsFilledButtonsKeepTheirLookAfterAHover)
{
    StudentInforView studentCard;
    ClassGroupInfoV groupCard;
    QList<QPushButton *> buttons = studentCard.buttons();
    buttons << groupCard.sendMsgBtn() << groupCard.tempClassBtn();
    for (QPushButton *b : buttons) {
        // The hover handlers and colour getters are reached through CloseButton, so a button of
        // another class stops the test here instead of being used through a null pointer.
        auto *button = qobject_cast<CloseButton *>(b);
        ASSERT_TRUE(button);
        const QColor fill = button->backgroundColor();
        const QColor title = button->titleColor();
        ASSERT_NE(fill.alpha(), 0) << button->text().toStdString();
        // The handlers are called directly, so the result doesn't depend on where the real pointer
        // is. Leaving must bring back the colours read before entering.
        button->mouseEntered();
        button->mouseExited();
        EXPECT_EQ(button->backgroundColor(), fill) << button->text().toStdString();
        EXPECT_EQ(button->titleColor(), title) << button->text().toStdString();
    }
}
