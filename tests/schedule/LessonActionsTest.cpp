/*
 * Calls the schedule page's openArrangement with one-to-one and group lessons and checks which
 * address, preview, player or pop-up list comes of it. The fixture's recorders stand in for the
 * windows, so a test reads browsed, previews and played; nothing empties them within a test, and
 * each expected count builds on the steps before it. One test puts the desktop's own browser
 * opener back to see a link fail. The last needs no fixture: it presses buttons on a single row
 * and reads what the row's closure receives.
 */
#include "ScheduleFixture.h"
#include "ShownTopLevel.h"

#include "app/notices/UnopenedAddressBox.h"
#include "schedule/AIVidewModelBtn.h"
#include "schedule/DetailCellView.h"
#include "schedule/LessonDayPage.h"
#include "schedule/ReportListViews.h"
#include "schedule/TipsVideoCellView.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

using LessonActions = ScheduleFixture;

ScheduleDetailmodelPtr lessonOf(const QJsonObject &o)
{
    return ScheduleDetailmodel::fromJson(o);
}

} // namespace

// All steps share one page, its pop-ups and the recorders. Adding, dropping or moving a step that
// opens something shifts the counts and indices of every later check on the same recorder.
TEST_F(LessonActions, EachActionReachesItsWindowOrAddress)
{
    ScheduleContentVC page;
    page.resize(680, 630);
    page.show();
    QPushButton button(&page);
    // The drop-downs take their place from this button: 100 wide, with its lower edge at 400 + 28
    // = 428, which puts the replay list at 431.
    button.setGeometry(500, 400, 100, 28);
    // The page names are joined straight onto this base in the checks below, with no separator
    // added.
    const QString web = HttpRequest::shared().studyReportURL();

    // A past one-to-one lesson with a pushed report, and a past group lesson.
    const auto single = lessonOf(lessonWhere([](const QJsonObject &o) {
        // A pushed report makes the lesson's address "studyreport" rather than "checkreport", and
        // a non-empty replay list gives the first step an address to open.
        return o.value("classType").toInt() == 0 && o.value("push").toBool()
            && !o.value("studentVideoUrlList").toArray().isEmpty();
    }));
    const auto group = lessonOf(lessonWhere([](const QJsonObject &o) {
        // Two replays at least, since a lone one would open at once and never show the list.
        return o.value("classType").toInt() == 1
            && o.value("studentVideoUrlList").toArray().size() >= 2;
    }));
    // lessonWhere answers an empty object when nothing matches. A lesson without an id stops the
    // test here, before the id is dereferenced.
    ASSERT_TRUE(single->tableId);
    ASSERT_TRUE(group->tableId);

    // Replays: one opens at once, several open their list.
    page.openArrangement(classBtnType::replay, single, &button, nullptr, std::nullopt);
    // An ASSERT, because the next line would read past the end of the vector if nothing had
    // opened.
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0].toString(), *single->studentVideoUrlList->at(0)->videoUrl);
    page.openArrangement(classBtnType::replay, group, &button, nullptr, std::nullopt);
    // This one view holds the replay, report and study resource lists, so the pointer serves all
    // three steps.
    ReportlistBgView *bg = page.reportListBgV();
    ASSERT_TRUE(bg->isVisible());
    EXPECT_TRUE(bg->replaylist->isVisible());
    EXPECT_FALSE(bg->reportlist->isVisible());
    EXPECT_EQ(bg->replaylist->width(), 100);
    EXPECT_EQ(bg->replaylist->y(), 400 + 28 + 3) << "3 points under the button";

    // Reports: the lesson's own page, or the students' list.
    page.openArrangement(classBtnType::report, single, &button, nullptr, std::nullopt);
    ASSERT_EQ(browsed.size(), 2u);
    EXPECT_EQ(browsed[1].toString(), web + "studyreport?id=" + *single->tableId);
    page.openArrangement(classBtnType::report, group, &button, nullptr, std::nullopt);
    EXPECT_TRUE(bg->reportlist->isVisible());
    auto rows = bg->reportlist->tableView->findChildren<PopupListRow *>();
    // One row for each student, in the same order, which lets row 0 be compared with student 0.
    ASSERT_EQ(rows.size(), group->subArrangementDTOList->size());
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_EQ(browsed.size(), 3u);
    const auto &student = *group->subArrangementDTOList->at(0);
    // Each student has a report page of their own: the id is the student's, not the lesson's, and
    // the student's own push flag picks the page.
    EXPECT_EQ(browsed[2].toString(),
        web + (student.push == true ? "studyreport" : "checkreport") + "?id=" + *student.id);
    // A click beside the card closes it and puts the arrows down.
    group->reportListOpened = true;
    // The group lesson came from the service's data, not from this page's list, so it is added by
    // hand for the click to find its arrow.
    page.itemArr.append(group);
    bg->clickCallBack();
    EXPECT_FALSE(bg->isVisible());
    EXPECT_FALSE(group->reportListOpened);

    // Courseware or paper preview.
    page.openArrangement(classBtnType::courseware, single, nullptr, nullptr, std::nullopt);
    ASSERT_EQ(previews.size(), 1u);
    // The lesson was not picked by coursewareType, so the expected kind is worked out from it: 0
    // is courseware, anything else a paper.
    EXPECT_EQ(previews[0].kind,
        single->coursewareType == 0 ? PreviewRequest::Kind::Courseware
                                    : PreviewRequest::Kind::Paper);

    // AI videos: the list by push date, a row plays its video.
    page.openArrangement(classBtnType::moreVideos, group, &button, nullptr, std::nullopt);
    // Videos and study-guide files share this view; its heading and rows tell which of them it
    // shows.
    TipsVideoView *tips = page.videoTipsV();
    ASSERT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->vListheadLabel->text(), QStringLiteral("AI视频"));
    auto videoRows = tips->vlistAdapter.rows();
    ASSERT_EQ(videoRows.size(), 2);
    // The row's label carries a number counted from 1, while the title handed to the player below
    // comes without one.
    EXPECT_EQ(videoRows[0]->titleLabel->text(), QStringLiteral("1.知识点回顾"));
    videoRows[1]->rightButton->click();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].second, QStringLiteral("错题精讲"));
    EXPECT_TRUE(played[0].first.endsWith("ai-2.mp4"));

    // Study-guide files: the converted handout opens in the document viewer.
    page.openArrangement(classBtnType::moreCourseware, group, &button, nullptr, std::nullopt);
    EXPECT_EQ(tips->vListheadLabel->text(), QStringLiteral("导学案列表"));
    // Fetched again, because the card now lists files and the earlier pointers were to the video
    // rows.
    videoRows = tips->vlistAdapter.rows();
    ASSERT_GE(videoRows.size(), 2);
    EXPECT_EQ(videoRows[1]->rightButton->text(), QStringLiteral("打开"));
    videoRows[1]->rightButton->click();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].kind, PreviewRequest::Kind::Document);
    EXPECT_TRUE(previews[1].value.endsWith("handout.pdf"));
    EXPECT_EQ(tips->card->width(), 300);

    // A press on the card's own header removes the pop-up, as one beside it.
    QTest::mouseClick(tips->vListheadLabel, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_FALSE(tips->isVisible());
    page.openArrangement(classBtnType::moreVideos, group, &button, nullptr, std::nullopt);
    ASSERT_TRUE(tips->isVisible());
    // A press on a row, beside its button, goes to the list.
    QTest::mouseClick(tips->vlistAdapter.rows()[0]->titleLabel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(tips->isVisible());
    // The point (2, 2) is in the corner of the view itself, outside the card.
    QTest::mouseClick(tips, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(tips->isVisible());

    // Study resources of a one-to-one lesson open for its student.
    page.openArrangement(classBtnType::studySource, single, &button, nullptr, std::nullopt);
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_EQ(previews[2].kind, PreviewRequest::Kind::StudyResources);
    EXPECT_EQ(previews[2].value, single->studentIdList->first());
    EXPECT_EQ(previews[2].title, QStringLiteral("TaliroLumora-个性化资料"));
    // A group lesson's: the students' drop-down, which goes once one is chosen.
    page.openArrangement(classBtnType::studySource, group, &button, nullptr, std::nullopt);
    // Raised by hand, so that finding it lowered at the end shows that choosing a student did it.
    group->studyResorceListOpened = true;
    ASSERT_TRUE(bg->isVisible());
    ASSERT_TRUE(bg->studyResourcelist->isVisible());
    rows = bg->studyResourcelist->tableView->findChildren<PopupListRow *>();
    ASSERT_EQ(rows.size(), group->subArrangementDTOList->size());
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_EQ(previews.size(), 4u);
    EXPECT_EQ(previews[3].kind, PreviewRequest::Kind::StudyResources);
    EXPECT_FALSE(bg->isVisible());
    EXPECT_FALSE(group->studyResorceListOpened);
}

TEST_F(LessonActions, OnlyWebAddressesReachTheBrowserAndIdsAreEncoded)
{
    ScheduleContentVC page;
    QPushButton button(&page);
    auto lesson = std::make_shared<ScheduleDetailmodel>();
    lesson->classType = 0;
    lesson->push = false;
    // Encoded, "&" becomes %26, "=" %3D, ":" %3A and "/" %2F, and the whole text stays one id
    // value. Left as it is, "next" would become a parameter of its own.
    lesson->tableId = QStringLiteral("7&next=file:/x");
    page.openArrangement(classBtnType::report, lesson, &button, nullptr, std::nullopt);
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0].query(QUrl::FullyEncoded), "id=7%26next%3Dfile%3A%2Fx");
    EXPECT_TRUE(browsed[0].path().endsWith("checkreport"));

    auto replay = std::make_shared<StudentVideoURLListModel>();
    replay->videoUrl = QStringLiteral("file:///etc/passwd");
    lesson->studentVideoUrlList = QList<StudentVideoPtr> {replay};
    page.openArrangement(classBtnType::replay, lesson, &button, nullptr, std::nullopt);
    // The one entry is still the report address from above.
    EXPECT_EQ(browsed.size(), 1u) << "a local file never opens";
}

// A desktop without a web browser: the report link says so instead of doing
// nothing.
TEST_F(LessonActions, AReportLinkWithoutABrowserTellsTheTeacher)
{
    // The environment as it was, unset variables unset.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved;
    // Each variable changed below must be named here. qgetenv gives an empty array for an unset
    // variable, so the optional is what keeps unset apart from empty.
    for (const char *name : {"PATH", "BROWSER", "DEFAULT_BROWSER"})
        saved.emplace_back(
            name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    // The environment belongs to the whole process, and a failed ASSERT returns early. Tying the
    // restore to the scope keeps later tests from running without their PATH.
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    });
    QTemporaryDir nothing; // no xdg-open, no browser anywhere
    qputenv("PATH", nothing.path().toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    // This replaces the recording browser that SetUp put in, which is why browsed must still be
    // empty at the end.
    Schedule::install(); // the desktop's browser, as the program has it

    ScheduleContentVC page;
    page.resize(680, 630);
    page.show();
    QPushButton button(&page);
    auto lesson = std::make_shared<ScheduleDetailmodel>();
    lesson->classType = 0;
    lesson->push = true;
    lesson->tableId = QStringLiteral("8001");
    page.openArrangement(classBtnType::report, lesson, &button, nullptr, std::nullopt);
    // Told in a box that keeps the address to copy.
    UnopenedAddressBox *box = nullptr;
    // The condition also stores the box it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (box = shownTopLevel<UnopenedAddressBox>()) != nullptr; }));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("无法打开链接：本机没有可用的浏览器")));
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("http")))
        << box->informativeText().toStdString();
    box->close();
    EXPECT_TRUE(browsed.empty());
}

// A video or file button made as its makers make one: its kind, video and
// file reach the row's closure with the row's lesson.
TEST(AIVideoButtonTest, ThePressReportsTheButtonsKindVideoAndFile)
{
    DetailCellView row;
    row.viewModel = lessonOf(QJsonObject {{"id", "L1"}});
    struct Reported
    {
        classBtnType type;
        ScheduleDetailmodelPtr lesson;
        QAbstractButton *sender;
        AIVideoPtr video;
        std::optional<QVariantMap> file;
    };
    QList<Reported> reported;
    ScheduleCellClosure closure
        = [&](classBtnType type, const ScheduleDetailmodelPtr &lesson, QAbstractButton *sender,
              const AIVideoPtr &video, const std::optional<QVariantMap> &file) {
              reported.append({type, lesson, sender, video, file});
          };
    // The row keeps a pointer, not a copy, so the closure has to stay alive for as long as buttons
    // are pressed.
    row.closure = &closure;

    struct Case
    {
        // The number of the classBtnType expected: tag 6 must arrive as the type whose value is 6.
        int tag;
        bool withVideo;
        std::optional<QVariantMap> file;
    };
    // One case has a video, one a file and one neither, so a part that is absent must arrive
    // absent too.
    const Case cases[] = {{6, true, std::nullopt},
        {8, false, QVariantMap {{"fileName", "讲义.pdf"}, {"fileUrl", "https://f/1.pdf"}}},
        {5, false, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // Emptied for each case, so that entry 0 is this case's press.
        reported.clear();
        AIVidewModelBtn button(&row);
        button.setText(QStringLiteral("视频"));
        button.tag = c.tag;
        if (c.withVideo)
            button.model = std::make_shared<AIVideoDataModel>();
        button.file = c.file;
        // The lambda refers to a button that lives for one pass of the loop; Qt drops the
        // connection when the button is destroyed.
        QObject::connect(&button, &QPushButton::clicked, &row, [&] { row.aIBtnAction(&button); });
        button.resize(80, 20);
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(int(reported[0].type), c.tag);
        EXPECT_EQ(reported[0].lesson, row.viewModel);
        EXPECT_EQ(reported[0].sender, &button);
        // Compares pointers: the very same video object must arrive, not an equal one.
        EXPECT_EQ(reported[0].video, button.model);
        EXPECT_EQ(reported[0].file, c.file);
    }
    // A tag that names no action reports nothing.
    reported.clear();
    AIVidewModelBtn stray(&row);
    stray.tag = 42;
    // Called directly, without a click, so an empty result can only come from the tag.
    row.aIBtnAction(&stray);
    EXPECT_TRUE(reported.isEmpty());
}
