#include "messaging/panels/ChatPersonInfoView.h"
#include "DrawnPng.h"
#include "ImTestLogin.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/WebImageLoader.h"
#include "classroom-service/StandInHttpServer.h"

#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps the calls in order with the very pointer handed over, so a test can tell the shown record
// from a newly made one.
class Recorder : public ChatPersonInforViewProtocol
{
public:
    void personCardButton(bool tempClass, const StudentModelPtr &person) override
    {
        calls.append({tempClass, person});
    }
    QList<std::pair<bool, StudentModelPtr>> calls;
};

class PersonCard : public ::testing::Test
{
protected:
    PersonCard()
    {
        // Paths that contain "slow" are answered late, which leaves time to switch the card to
        // another person while the load is under way.
        stand.http().route("GET", QStringLiteral("/img/*"), [](const RecordedRequest &r) {
            return pngReply(QSize(8, 8), Qt::red, r.path.contains("slow") ? 400 : 0);
        });
        // The placement test counts from this height of 640: a bottom at 200 with a height of 360
        // gives y = 640 - 200 - 360 = 80.
        card.resize(1000, 640);
        card.show();
    }
    QString picture(const QString &name) { return stand.service().httpBase() + "img/" + name; }
    // True once a load of the picture at `address` has ended: one of the
    // card's joins it, or went before it.
    static bool pictureLoaded(const QString &address)
    {
        QObject context;
        bool done = false;
        WebImageLoader::shared().load(
            QUrl(address), &context, [&](const WebImageResult &) { done = true; });
        // The end of this load alone is not enough: work still queued, such as the card's own
        // handling of the picture, has to run before a check means anything.
        return waitUntil([&] { return done; }) && waitForQueuedWork();
    }
    // Counts from the start of the test, failed requests included, so the expected values climb 1,
    // 2, 3.
    int profileRequests() const { return im.fake->calls().count("getUsersInfo"); }

    // Members are destroyed in reverse order, so the card goes before the login and the service it
    // uses.
    StandInTest stand;
    ImFakeLogin im;
    ChatPersonInfoView card;
};

// Builds the record from JSON, as one read from the service. Records made by hand from an id and a
// name use another constructor and get another default picture.
StudentModelPtr student(const QJsonObject &json)
{
    return std::make_shared<StudentModel>(json);
}

} // namespace

TEST_F(PersonCard, AsksTheProfileOncePerPersonAndShowsItsPicture)
{
    im.fake->addUser("s3", "学生三", picture("s3.png"));
    card.showIMUser("s3", "学生三");
    EXPECT_EQ(card.shownName(), "学生三");
    EXPECT_EQ(card.headTitleL()->text(), "学生三");
    EXPECT_FALSE(card.gradeOrgL()->isVisible());
    EXPECT_TRUE(card.gradeOrgTip()->isVisible()); // captions keep their state
    ASSERT_TRUE(waitUntil([&] { return card.headIconShows() == picture("s3.png"); }));
    // The same id under another name: the name already shown stays and no second request goes out.
    card.showIMUser("s3", "别名");
    EXPECT_EQ(card.shownName(), "学生三");
    EXPECT_EQ(profileRequests(), 1);
    // Another person: asked again, starting from the default picture (s2
    // has no profile picture, so it stays).
    card.showIMUser("s2", "学生二");
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
    EXPECT_EQ(profileRequests(), 2);
    ASSERT_TRUE(im.settled());
    EXPECT_EQ(card.headIconShows(), "defaultStudent");

    // A failed request keeps the name.
    im.fake->failNext("getUsersInfo", 6013, "not ready");
    card.showIMUser("s1", "学生一");
    ASSERT_TRUE(im.settled());
    EXPECT_EQ(card.shownName(), "学生一");
    EXPECT_EQ(profileRequests(), 3);
}

TEST_F(PersonCard, StudentRowsByStateAndGender)
{
    // One card shows all the cases in turn, so an empty expectation also proves that the old text
    // is cleared: "c" has no gender and follows "女", "d" has an unknown status and follows "结课".
    const struct
    {
        QJsonObject json;
        QString state, gender;
    } cases[] = {
        {{{"id", "a"}, {"status", 2}, {"gender", "0"}}, "在读", "男"},
        {{{"id", "b"}, {"status", 0}, {"gender", "1"}}, "退费", "女"},
        {{{"id", "c"}, {"status", 1}}, "结课", ""},
        {{{"id", "d"}, {"status", 3}, {"gender", "2"}}, "", ""},
        {{{"id", "e"}}, "退费", ""}, // no status reads as 0
    };
    for (const auto &c : cases) {
        QJsonObject json = c.json;
        // Markup in a name must appear as typed; the plain text format checked below keeps the
        // label from rendering it bold.
        json.insert("name", "<b>王</b>");
        json.insert("gradeName", "三年级");
        json.insert("mobile", "138");
        card.showStudent(student(json));
        EXPECT_EQ(card.statusL()->text(), c.state) << c.json.value("id").toString().toStdString();
        EXPECT_EQ(card.genderL()->text(), c.gender) << c.json.value("id").toString().toStdString();
    }
    EXPECT_EQ(card.nameL()->text(), "<b>王</b>");
    EXPECT_EQ(card.nameL()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.headTitleL()->text(), "<b>王</b>");
    EXPECT_EQ(card.gradeOrgTip()->text(), "年级:");
    EXPECT_EQ(card.gradeOrgL()->text(), "三年级");
    EXPECT_EQ(card.teleL()->text(), "138");
    EXPECT_TRUE(card.statusTip()->isVisible());
}

TEST_F(PersonCard, APictureBelongsToItsPerson)
{
    // A student read from the service with an empty address: "avatarDefault".
    card.showStudent(student({{"id", "a"}, {"name", "甲"}, {"headImageUrl", ""}}));
    EXPECT_EQ(card.headIconShows(), "avatarDefault");

    // The same person by IM profile and then by a hand-made record keeps
    // the profile picture.
    im.fake->addUser("s3", "学生三", picture("s3.png"));
    card.showIMUser("s3", "学生三");
    ASSERT_TRUE(waitUntil([&] { return card.headIconShows() == picture("s3.png"); }));
    // The record carries no picture address, but its id matches the person on the card, so the
    // picture stays.
    card.showStudent(std::make_shared<StudentModel>(std::optional<QString>("s3"), "学生三"));
    EXPECT_EQ(card.headIconShows(), picture("s3.png"));

    // Another hand-made record: the default, not the last person's picture.
    card.showStudent(std::make_shared<StudentModel>(std::optional<QString>("x"), "乙"));
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
    // Nor a record without any id.
    card.showStudent(student({{"id", "b"}, {"headImageUrl", picture("b.png")}}));
    ASSERT_TRUE(waitUntil([&] { return card.headIconShows() == picture("b.png"); }));
    card.showStudent(std::make_shared<StudentModel>(std::nullopt, "丙"));
    EXPECT_EQ(card.headIconShows(), "defaultStudent");

    // A slow picture of one person never lands on the next.
    card.showStudent(student({{"id", "c"}, {"headImageUrl", picture("slow-c.png")}}));
    card.showStudent(std::make_shared<StudentModel>(std::optional<QString>("d"), "丁"));
    // Checked after the slow load has ended; earlier, the default picture would prove nothing.
    ASSERT_TRUE(pictureLoaded(picture("slow-c.png")));
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
    // Nor a late profile of an earlier IM user.
    im.fake->addUser("s4", "学生四", picture("slow-s4.png"));
    card.showIMUser("s4", "学生四");
    card.showIMUser("s1", "学生一");
    // The order matters: the profile answer brings the picture's address, so requests settle first
    // and the picture is waited for next.
    ASSERT_TRUE(im.settled() && pictureLoaded(picture("slow-s4.png")));
    EXPECT_EQ(card.headIconShows(), "defaultStudent");
}

TEST_F(PersonCard, TeacherRowsAndWhatTheButtonsHandOver)
{
    Recorder recorder;
    card.delegate = &recorder;
    auto s = student({{"id", "a"}, {"name", "甲"}});
    card.showStudent(s);
    QTest::mouseClick(card.tempClassBtn(), Qt::LeftButton);
    QTest::mouseClick(card.sendMsgBtn(), Qt::LeftButton);
    ASSERT_EQ(recorder.calls.size(), 2);
    // Pairs compare the pointers, so this asks for the same student object, not an equal copy. The
    // flag is true for the temp class button and false for the message button.
    EXPECT_EQ(recorder.calls[0], std::make_pair(true, s));
    EXPECT_EQ(recorder.calls[1], std::make_pair(false, s));

    Node teacher;
    teacher.ID = "1002";
    teacher.name = "周明远";
    teacher.orgzName = "朝阳校区";
    teacher.headImageUrl = "http://h/x.png";
    card.showTeacher(teacher);
    EXPECT_EQ(card.gradeOrgTip()->text(), "机构:");
    EXPECT_EQ(card.gradeOrgL()->text(), "朝阳校区");
    EXPECT_EQ(card.shownName(), "周明远");
    EXPECT_FALSE(card.statusTip()->isVisible());
    EXPECT_FALSE(card.teleL()->isVisible());
    // A teacher is a Node, but the delegate takes a student, so the card makes a new record from
    // the ID, name and picture address and leaves the mobile unset.
    card.clickBtnAction(100);
    ASSERT_EQ(recorder.calls.size(), 3);
    const StudentModelPtr made = recorder.calls[2].second;
    ASSERT_TRUE(made);
    EXPECT_NE(made, s);
    EXPECT_EQ(made->id, "1002");
    EXPECT_EQ(made->name, "周明远");
    EXPECT_EQ(made->headImageUrl, "http://h/x.png");
    EXPECT_FALSE(made->mobile);

    // The card belongs to the fixture and outlives this local recorder, so the pointer is cleared
    // before the recorder goes.
    card.delegate = nullptr;
    card.clickBtnAction(101); // nobody to tell: nothing happens
    EXPECT_EQ(recorder.calls.size(), 3);
}

TEST_F(PersonCard, ItsButtonsKeepTheirFillAfterAHover)
{
    for (QPushButton *b : {card.sendMsgBtn(), card.tempClassBtn()}) {
        // The cast gives null for any other button class, and the assertion stops the test before
        // the colours are read.
        auto *button = qobject_cast<CloseButton *>(b);
        ASSERT_TRUE(button);
        const QColor fill = button->backgroundColor();
        const QColor title = button->titleColor();
        button->mouseEntered();
        button->mouseExited();
        EXPECT_EQ(button->backgroundColor(), fill) << button->text().toStdString();
        EXPECT_EQ(button->titleColor(), title) << button->text().toStdString();
    }
}

TEST_F(PersonCard, PlacedBesideThePictureOrAtItsDefaultPlace)
{
    // Before any placing: x 340, 420 below the top edge bottom-up.
    EXPECT_EQ(card.personDetailBgV()->geometry(), QRect(340, 60, 300, 360));
    // No picture: 605 for another person, 245 for the teacher, bottom at 200.
    card.placeCard(std::nullopt, false);
    EXPECT_EQ(card.personDetailBgV()->geometry(), QRect(605, 640 - 200 - 360, 300, 360));
    card.placeCard(std::nullopt, true);
    EXPECT_EQ(card.personDetailBgV()->geometry(), QRect(245, 640 - 200 - 240, 300, 240));
    // The buttons stay 20 above the card's bottom.
    EXPECT_EQ(card.sendMsgBtn()->geometry().bottom() + 1, 240 - 20);
    // With a picture at x 100 to 140, the card starts at x 130, overlapping it by 10, and their
    // tops align at y 30.
    card.placeCard(QRect(100, 30, 40, 40), false);
    EXPECT_EQ(card.personDetailBgV()->geometry(), QRect(130, 30, 300, 360));
    // Relative to the card: top at 360 - 48 = 312, height 28, so it ends at 340, again 20 above
    // the bottom.
    EXPECT_EQ(card.tempClassBtn()->geometry(), QRect(154, 360 - 48, 100, 28));

    // Both clicks are sent to the whole view and differ in position: inside the panel it stays
    // open, at (2, 2), outside the panel, it hides.
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.personDetailBgV()->geometry().center());
    EXPECT_TRUE(card.isVisible());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(card.isVisible());
}
