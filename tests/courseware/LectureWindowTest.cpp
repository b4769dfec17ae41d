#include "PageScript.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TwoStatesBtn.h"
#include "classroom-service/signalling/LectureFollower.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "core/DelayedCall.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/LectureVC.h"
#include "courseware/PdfManageModel.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/SignallingModules.h"
#include "whiteboard/DrawingVC.h"

#include "CoursewareClassroomFixture.h"
#include "PageTurnFrames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWebEnginePage>
#include <cmath>
#include <limits>

namespace {

class LectureWindowTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on; the
        // lecture page is the stand-in's.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        CoursewareClassroomFixture::SetUp();
        ASSERT_TRUE(enterWithDocuments());
        ASSERT_TRUE(LiveRoomVLayoutManager::shared().fullArea);
    }

    static ProtoMsg::CoursewareControl lecture(ProtoMsg::CoursewareControlType type,
        const char *cid, double page = 0, double total = 5, const char *kind = "content")
    {
        ProtoMsg::CoursewareControl c;
        c.set_cid(cid);
        c.set_controltype(type);
        c.set_currentpage(float(page));
        c.set_totalpage(float(total));
        c.set_type(kind);
        return c;
    }

    void receive(const ProtoMsg::CoursewareControl &c)
    {
        room->receiveCoursewareControlMsg(ZelRoomSocket::sharedSocket(), &c);
    }

    // What the lecture page was told, in order ("switch" and
    // "scrollByProportion" calls).
    static QJsonArray pageCalls(LectureVC *vc)
    {
        const QVariant out = runScript(
            vc->wkView()->page(), QStringLiteral("JSON.stringify(window.lectureCalls || [])"));
        return QJsonDocument::fromJson(out.toString().toUtf8()).array();
    }
    static QList<QJsonObject> switches(LectureVC *vc)
    {
        QList<QJsonObject> list;
        for (const QJsonValue &call : pageCalls(vc))
            if (call["name"] == "switch")
                list.append(call["state"].toObject());
        return list;
    }
    static QStringList ratios(LectureVC *vc)
    {
        QStringList list;
        for (const QJsonValue &call : pageCalls(vc))
            if (call["name"] == "scrollByProportion")
                list.append(QString::number(call["ratio"].toDouble()));
        return list;
    }
    // The page posts as the service's page would.
    static void pagePosts(LectureVC *vc, const QString &name, const QString &bodyScript)
    {
        vc->wkView()->page()->runJavaScript(
            QStringLiteral("window.webkit.messageHandlers.%1.postMessage(%2)")
                .arg(name, bodyScript));
    }
    static bool pageReady(LectureVC *vc)
    {
        return waitUntil([vc] { return !switches(vc).isEmpty(); });
    }

    QList<ProtoMsg::SubjectControl> sentQuestions()
    {
        return sent<ProtoMsg::SubjectControl>(
            SignallingModules::kLive, ProtoMsg::SUBJECT_CONTROL_V2);
    }
    QList<ProtoMsg::CoursewareControl> sentPages()
    {
        return sent<ProtoMsg::CoursewareControl>(
            SignallingModules::kLive, ProtoMsg::COURSEWARE_CONTROL_V2);
    }

    // The teacher opens a lecture as the picker does: no pages, no contents;
    // the stand-in fills them and the window comes back with the relay.
    LectureVC *openThroughTheRoom(const char *cid)
    {
        ProtoMsg::CoursewareControl c;
        c.set_cid(cid);
        c.set_controltype(ProtoMsg::CCT_OPEN);
        c.set_coursewaretype(ProtoMsg::COURSEWARE_TYPE_STANDARD);
        ZelRoomSocket::sharedSocket().sendCoursewareControlMsg(c);
        LectureVC *vc = nullptr;
        waitUntil([&] { return (vc = LectureVC::registered(QLatin1String(cid))) != nullptr; });
        return vc;
    }
    // The page bar's next button, then the room's answer.
    bool nextPage(LectureVC *vc, int expected)
    {
        vc->bottomBar()->nextPageB()->click();
        return waitUntil([&] {
            return vc->currentData && vc->currentData->currentpage() == float(expected)
                && !switches(vc).isEmpty()
                && switches(vc).last()["title"] == vc->currentData->remark().c_str();
        });
    }
};

} // namespace

TEST_F(LectureWindowTest, ControlTypesKeepOneWindowPerLecture)
{
    ProtoMsg::CoursewareControl open = lecture(ProtoMsg::CCT_OPEN, "L1", 0, 4);
    receive(open);
    PdfManageModelPtr record = LectureVC::lectureRecord("L1");
    ASSERT_TRUE(record && record->lectureVC);
    QPointer<LectureVC> vc = record->lectureVC.data();
    EXPECT_EQ(record->pdfVC, vc.data());
    EXPECT_FALSE(PdfManageModel::find("L1"));
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), "导学案");
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/4");
    EXPECT_EQ(vc->view()->winType, BaseWindowViewType::couseware_w);
    EXPECT_EQ(BaseWindowView::windowList().value("L1"), vc->view());
    EXPECT_EQ(ZelSocketMsgDispatch::getInstance().canvasDelegateDic().value("L1"), vc->drawVc());
    EXPECT_EQ(vc->drawVc()->documentType, DrawingVC::DocumentType::lecture);
    const double k = LiveRoomVLayoutManager::shared().fullArea->width() / 1280.0;
    const LimitWindowModel &size = LiveRoomViewSizeManager::shared().kvxcwWindow;
    EXPECT_NEAR(vc->view()->width(), size.w * k, 1.5);
    EXPECT_NEAR(vc->view()->height(), size.h * k, 1.5);
    // The page lies under the canvas, exactly where the canvas is.
    EXPECT_EQ(vc->wkView()->parentWidget(), vc->view());
    EXPECT_EQ(vc->wkView()->geometry(), vc->drawVc()->geometry());
    const QRect frame = vc->view()->geometry();

    struct Step
    {
        ProtoMsg::CoursewareControlType type;
        double page;
        double total;
        bool attachment;
        bool onScreen;
        bool maximised;
        const char *canvas;
        qint32 recordTotal;
        bool attachShown;
    };
    const Step steps[] = {
        {ProtoMsg::CCT_OPEN, 0, 4, true, true, false, "0@L1", 4, true},
        {ProtoMsg::CCT_CLOSE, 0, 4, false, false, false, "0@L1", 4, true},
        {ProtoMsg::CCT_OPEN, 1, 0, false, true, false, "1@L1", 4, false},
        {ProtoMsg::CCT_MAXIMIZED, 1, 4, false, true, true, "1@L1", 4, false},
        {ProtoMsg::CCT_MAXIMIZED, 1, 4, false, true, true, "1@L1", 4, false},
        {ProtoMsg::CCT_NORMALIZED, 1, 4, false, true, false, "1@L1", 4, false},
        {ProtoMsg::CCT_NORMALIZED, 1, 4, false, true, false, "1@L1", 4, false},
        // A page change without a total keeps the total.
        {ProtoMsg::CCT_CHANGED, 3, 0, true, true, false, "3@L1", 4, true},
        {ProtoMsg::CCT_CHANGED, 2, 6, false, true, false, "2@L1", 6, false},
        {ProtoMsg::CCT_RAISE, 2, 6, true, true, false, "2@L1", 6, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(int(s.type));
        ProtoMsg::CoursewareControl c = lecture(s.type, "L1", s.page, s.total);
        c.mutable_subject()->set_hasattachment(s.attachment);
        receive(c);
        ASSERT_EQ(LectureVC::lectureRecord("L1"), record);
        ASSERT_EQ(record->lectureVC, vc);
        EXPECT_EQ(vc->view()->parentWidget() != nullptr, s.onScreen);
        EXPECT_EQ(vc->scaleTemp(), s.maximised);
        EXPECT_EQ(vc->drawVc()->drawCid, s.canvas);
        EXPECT_EQ(record->curPage, qint32(s.page));
        EXPECT_EQ(record->totalPage, s.recordTotal);
        EXPECT_EQ(!vc->attachBtn()->isHidden(), s.attachShown);
        // Every message, whatever its type, is the room's current one.
        ASSERT_TRUE(room->currentEntity);
        EXPECT_EQ(room->currentEntity->controltype(), s.type);
    }
    EXPECT_EQ(vc->view()->geometry(), frame);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "3");

    // A move keeps the size; messages for another lecture change nothing.
    ProtoMsg::CoursewareControl move = lecture(ProtoMsg::CCT_MOVED, "L1", 2, 6);
    move.set_x(10);
    move.set_y(5);
    receive(move);
    const double w = LiveRoomVLayoutManager::shared().fullArea->width();
    EXPECT_NEAR(vc->view()->x(), w * 0.1, 1);
    EXPECT_NEAR(vc->view()->y(), w * 0.05, 1);
    EXPECT_EQ(vc->view()->size(), frame.size());
    for (auto type : {ProtoMsg::CCT_CLOSE, ProtoMsg::CCT_MAXIMIZED, ProtoMsg::CCT_CHANGED})
        receive(lecture(type, "other", 1, 2));
    EXPECT_FALSE(LectureVC::lectureRecord("other"));
    EXPECT_FALSE(BaseWindowView::windowList().contains("other"));
}

TEST_F(LectureWindowTest, PagesThatAreNoPagesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double page : {nan, inf, -1.0, 3e9}) {
        SCOPED_TRACE(page);
        receive(lecture(ProtoMsg::CCT_OPEN, "bad", page, 3));
        EXPECT_FALSE(LectureVC::lectureRecord("bad"));
        EXPECT_FALSE(room->currentEntity);
    }
    receive(lecture(ProtoMsg::CCT_OPEN, "L2", 1, 3));
    LectureVC *vc = LectureVC::registered("L2");
    ASSERT_TRUE(vc);
    for (double page : {nan, -2.0, 2147483648.0}) {
        SCOPED_TRACE(page);
        receive(lecture(ProtoMsg::CCT_CHANGED, "L2", page, 3));
        EXPECT_EQ(vc->drawVc()->drawCid, "1@L2");
        EXPECT_EQ(LectureVC::lectureRecord("L2")->curPage, 1);
        EXPECT_EQ(room->currentEntity->currentpage(), 1.0f);
    }
    // A total that is no page keeps the total.
    receive(lecture(ProtoMsg::CCT_CHANGED, "L2", 2, nan));
    EXPECT_EQ(LectureVC::lectureRecord("L2")->totalPage, 3);
    EXPECT_EQ(vc->drawVc()->drawCid, "2@L2");

    // A question message for a page that is no page re-renders nothing.
    vc->answerResultV()->storeCourseControl(lecture(ProtoMsg::CCT_OPEN, "L2", 2, 3));
    const auto before = vc->currentData->SerializeAsString();
    ProtoMsg::SubjectControl q;
    q.set_cid("L2");
    q.set_page(float(nan));
    q.mutable_data()->set_subjectid("changed");
    room->receiveSubjectControl(ZelRoomSocket::sharedSocket(), &q);
    EXPECT_EQ(vc->currentData->SerializeAsString(), before);
}

TEST_F(LectureWindowTest, PageButtonsSendPageChanges)
{
    receive(lecture(ProtoMsg::CCT_OPEN, "L3", 0, 0));
    LectureVC *vc = LectureVC::registered("L3");
    ASSERT_TRUE(vc);
    auto record = LectureVC::lectureRecord("L3");
    // Without a total (the teacher's own open carries none) next sends
    // nothing; neither does previous on the first page.
    documents->nextPage(vc);
    documents->previousPage(vc);
    // An entered page is sent as the bar hands it over, total or not.
    documents->coursewarePageChanged(3, vc);
    documents->coursewarePageChanged(-1, vc);
    record->totalPage = 2;
    documents->nextPage(vc);
    documents->nextPage(vc);
    documents->previousPage(vc);
    ASSERT_TRUE(waitUntil([&] { return sentPages().size() >= 3; }));
    ASSERT_TRUE(sentSoFar());
    const auto pages = sentPages();
    ASSERT_EQ(pages.size(), 3);
    const float expected[] = {3, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].cid(), "L3");
        EXPECT_EQ(pages[i].controltype(), ProtoMsg::CCT_CHANGED);
        EXPECT_EQ(pages[i].currentpage(), expected[i]);
        EXPECT_EQ(pages[i].coursewaretype(), ProtoMsg::COURSEWARE_TYPE_STANDARD);
    }
    // The window itself turns only when the room answers.
    EXPECT_EQ(vc->drawVc()->drawCid, "0@L3");
}

TEST_F(LectureWindowTest, RemotePlacementIsClamped)
{
    receive(lecture(ProtoMsg::CCT_OPEN, "L4", 0, 2));
    LectureVC *vc = LectureVC::registered("L4");
    ASSERT_TRUE(vc);
    const QRectF area = *LiveRoomVLayoutManager::shared().fullArea;
    struct Case
    {
        float x, y, w, h;
    };
    const Case cases[] = {
        {10, 10, 50, 30},
        {0, 0, 500, 900},
        {-300, 900, 1e9f, 1e9f},
        {150, -40, 0.001f, 0.001f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        ProtoMsg::WindowControl m;
        m.set_wid("L4");
        m.set_x(c.x);
        m.set_y(c.y);
        m.set_w(c.w);
        m.set_h(c.h);
        room->receiveWindowControl(ZelRoomSocket::sharedSocket(), &m);
        const QRect after = vc->view()->geometry();
        EXPECT_LE(after.width(), area.width() + 1);
        EXPECT_GE(after.width(), vc->view()->minWidth - 1);
        EXPECT_GE(after.height(), vc->view()->minHeight - 1);
        EXPECT_LE(after.height(), area.width() + 1);
        EXPECT_GE(after.right(), 19);
        EXPECT_LE(after.left(), area.width() - after.width() / 2.0 + 1);
        EXPECT_LE(after.top(), area.height() - after.height() / 2.0 + 1);
        // The page still lies under the canvas.
        EXPECT_EQ(vc->wkView()->geometry(), vc->drawVc()->geometry());
    }
}

// The stand-in fills the teacher's open and page changes from its own
// lecture; each page type reaches the page as its state, and the answer bar
// shows for single questions only.
TEST_F(LectureWindowTest, EachPageTypeReachesThePageAsItsState)
{
    LectureVC *vc = openThroughTheRoom("guide-1");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    EXPECT_EQ(LectureVC::lectureRecord("guide-1")->totalPage, 5);
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/5");
    QJsonObject state = switches(vc).last();
    EXPECT_EQ(state["type"], "content");
    EXPECT_EQ(state["title"], "课前导学");
    EXPECT_EQ(state["contentList"].toArray().size(), 3);
    EXPECT_EQ(state["category"], 0);
    EXPECT_TRUE(vc->answerResultV()->isHidden());

    struct Step
    {
        int page;
        const char *type;
        const char *subjects;
        int index;
        bool bar;
        bool autoMarked;
    };
    const Step steps[] = {
        {1, "singleSubject", "lq-1", 1, true, true},
        {2, "singleSubject", "lq-2", 2, true, true},
        {3, "singleSubject", "lq-3", 3, true, false},
        {4, "subjectList", "lq-1,lq-2,lq-3", -1, false, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.page);
        ASSERT_TRUE(nextPage(vc, s.page));
        state = switches(vc).last();
        EXPECT_EQ(state["type"], s.type);
        QStringList ids;
        for (const QJsonValue &id : state["subjectList"].toArray())
            ids.append(id.toString());
        EXPECT_EQ(ids.join(','), s.subjects);
        EXPECT_EQ(state.contains("index"), s.index >= 0);
        if (s.index >= 0) {
            EXPECT_EQ(state["index"], s.index);
        }
        EXPECT_FALSE(state.contains("contentList"));
        EXPECT_EQ(vc->drawVc()->drawCid, QString::number(s.page) + "@guide-1");
        EXPECT_EQ(!vc->answerResultV()->isHidden(), s.bar);
        if (s.bar) {
            EXPECT_EQ(!vc->answerResultV()->correctBtn()->isHidden(), s.autoMarked);
            EXPECT_EQ(!vc->answerResultV()->rightBtn()->isHidden(), !s.autoMarked);
        }
    }
    // The last page has no next.
    const int sentBefore = int(sentPages().size());
    vc->bottomBar()->nextPageB()->click();
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(sentPages().size(), sentBefore);
}

TEST_F(LectureWindowTest, PageHeightSetsTheCanvasAndScrollsFollow)
{
    LectureVC *vc = openThroughTheRoom("guide-2");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    // The page says it is ready again: the same state once more.
    const int before = int(switches(vc).size());
    pagePosts(vc, "onWebToolPrepared", "{}");
    ASSERT_TRUE(waitUntil([&] { return switches(vc).size() == before + 1; }));
    EXPECT_EQ(switches(vc).last(), switches(vc)[before - 1]);

    const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().kvxcwWindow;
    const double W = vc->drawVc()->drawView()->width();
    const double floor = (limits.h - 50) / double(limits.w) * W;
    struct Case
    {
        const char *body;
        std::optional<double> height;
    };
    const Case cases[] = {
        {R"(JSON.stringify({height: 30}))", floor},
        {R"(JSON.stringify({height: 1500}))", 1500},
        {R"({height: 300})", 1500}, // an object, not its text: ignored
        {R"("no json")", 1500},
        {R"(JSON.stringify({height: "900"}))", 1500},
        {R"(JSON.stringify({height: 1e12}))", 60000},
        {R"(JSON.stringify({height: 1800}))", 1800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        pagePosts(vc, "onHeightChange", QString::fromUtf8(c.body));
        EXPECT_TRUE(waitUntil([&] {
            return vc->drawVc()->contentHeight()
                && std::abs(*vc->drawVc()->contentHeight() - *c.height) < 0.5;
        })) << (vc->drawVc()->contentHeight() ? *vc->drawVc()->contentHeight() : -1);
        EXPECT_TRUE(waitForQueuedWork());
    }
    EXPECT_EQ(vc->drawVc()->scrollBaseV()->height(), 1800);

    // The teacher scrolls the canvas: the page scrolls by the same share.
    QScrollBar *bar = vc->drawVc()->scrollView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const double range = 1800 - vc->drawVc()->height();
    bar->setValue(int(range / 2));
    ASSERT_TRUE(waitUntil([&] { return ratios(vc).contains("0.5"); }));
    EXPECT_NEAR(vc->scrollFactor, 0.5, 1e-9);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return ratios(vc).endsWith("1"); }));

    // A remote scroll of the canvas moves the page as well.
    ProtoMsg::CanvasScroll scroll;
    scroll.set_cid(vc->drawVc()->drawCid.toStdString());
    scroll.set_y(0);
    vc->drawVc()->applyCanvasScroll(&scroll);
    ASSERT_TRUE(waitUntil([&] { return ratios(vc).endsWith("0"); }));
}

// Marking by hand: the question is marked here at once with its animation,
// one question message goes out, and the room's echo re-renders the page
// without another message. The answer toggles go the same way.
TEST_F(LectureWindowTest, MarkingGoesToTheRoomAndItsEchoRerendersWithoutASend)
{
    LectureVC *vc = openThroughTheRoom("guide-3");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    for (int page = 1; page <= 3; ++page)
        ASSERT_TRUE(nextPage(vc, page));
    LectureAnswerResultV *bar = vc->answerResultV();
    ASSERT_FALSE(bar->wrongBtn()->isHidden());
    EXPECT_TRUE(bar->correctBtn()->isHidden());

    bar->wrongBtn()->click();
    EXPECT_EQ(vc->currentData->subject().result(), "1");
    EXPECT_TRUE(vc->currentData->subject().showcorrect());
    EXPECT_EQ(vc->emotionImage(), "kvx-heartBreak");
    EXPECT_FALSE(vc->emotionV()->isHidden());
    EXPECT_FALSE(bar->correctBtn()->isHidden());
    EXPECT_FALSE(bar->correctBtn()->isEnabled());
    EXPECT_FALSE(bar->correctBtn()->myState());
    EXPECT_TRUE(bar->rightBtn()->isHidden());
    EXPECT_TRUE(bar->wrongBtn()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return sentQuestions().size() == 1; }));
    const ProtoMsg::SubjectControl mark = sentQuestions().first();
    EXPECT_EQ(mark.cid(), "guide-3");
    EXPECT_EQ(mark.page(), 3.0f);
    EXPECT_EQ(mark.data().subjectid(), "lq-3");
    EXPECT_EQ(mark.data().result(), "1");
    EXPECT_TRUE(mark.data().showcorrect());
    EXPECT_EQ(mark.coursewaretype(), ProtoMsg::COURSEWARE_TYPE_STANDARD);

    ASSERT_TRUE(waitUntil([&] { return switches(vc).last()["result"] == "wrong"; }));
    QJsonObject state = switches(vc).last();
    EXPECT_EQ(state["correct"], "true");
    EXPECT_EQ(state["type"], "singleSubject");
    EXPECT_EQ(vc->drawVc()->drawCid, "3@guide-3");
    ASSERT_TRUE(room->currentEntity);
    EXPECT_EQ(room->currentEntity->subject().result(), "1");
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(sentQuestions().size(), 1);
    // The animation ends 2 s later.
    EXPECT_TRUE(waitUntil([&] { return vc->emotionV()->isHidden(); }));
    EXPECT_TRUE(vc->emotionImage().isEmpty());

    // The answer button twice: two toggles, the look flipping each time.
    bar->answerBtn()->click();
    EXPECT_TRUE(bar->answerBtn()->myState());
    ASSERT_TRUE(waitUntil([&] { return switches(vc).last()["showAnswer"] == "true"; }));
    bar->answerBtn()->click();
    EXPECT_FALSE(bar->answerBtn()->myState());
    ASSERT_TRUE(waitUntil([&] { return !switches(vc).last().contains("showAnswer"); }));
    const auto toggles = sentQuestions();
    ASSERT_EQ(toggles.size(), 3);
    EXPECT_TRUE(toggles[1].data().showanswer());
    EXPECT_FALSE(toggles[2].data().showanswer());
    // The marks stay with the question.
    EXPECT_EQ(toggles[2].data().result(), "1");
}

// A scripted student follows the lecture and answers the question on show;
// the teacher's page shows the answer, and the automatic marking finds it
// right.
TEST_F(LectureWindowTest, AStudentsAnswerIsShownAndMarkedByItsChoices)
{
    SignallingStudent student(studentLogin(QStringLiteral("lecture-student")));
    auto *follower = new LectureFollower(student, 0);
    ASSERT_TRUE(connectStudent(student));

    LectureVC *vc = openThroughTheRoom("guide-4");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    ASSERT_TRUE(waitUntil([&] { return follower->shown().cid == "guide-4"; }));
    EXPECT_EQ(follower->shown().type, "content");
    EXPECT_EQ(follower->answersSent(), 0);
    ASSERT_TRUE(nextPage(vc, 1));
    ASSERT_TRUE(nextPage(vc, 2));
    ASSERT_TRUE(waitUntil([&] {
        return switches(vc).last()["studentAnswers"].toArray() == QJsonArray {"C", "A"};
    }));
    EXPECT_EQ(follower->shown().page, 2);
    // One answer per question at most.
    EXPECT_LE(follower->answersSent(), 2);
    const int teacherMessages = int(sentQuestions().size());

    LectureAnswerResultV *bar = vc->answerResultV();
    ASSERT_FALSE(bar->correctBtn()->isHidden());
    ASSERT_TRUE(bar->correctBtn()->isEnabled());
    bar->correctBtn()->click();
    EXPECT_EQ(vc->emotionImage(), "kvx-youAreGreat");
    ASSERT_TRUE(waitUntil([&] { return sentQuestions().size() == teacherMessages + 1; }));
    const ProtoMsg::SubjectControl mark = sentQuestions().last();
    EXPECT_EQ(mark.data().result(), "5");
    EXPECT_EQ(mark.data().choices(), "C#A");
    ASSERT_TRUE(waitUntil([&] { return switches(vc).last()["result"] == "right"; }));
    // The student saw the mark and does not answer again.
    ASSERT_TRUE(waitUntil([&] { return follower->shown().subject.showcorrect(); }));
}

// Only the lecture page's own origin speaks to the window: the same page
// served under another host name is not heard.
TEST_F(LectureWindowTest, OnlyTheLecturePagesOriginIsHeard)
{
    LectureVC *vc = openThroughTheRoom("guide-5");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    pagePosts(vc, "onHeightChange", "JSON.stringify({height: 2222})");
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->contentHeight() == 2222.0; }));

    QUrl other(HttpRequest::shared().webLectureBase());
    ASSERT_EQ(other.host(), "127.0.0.1");
    other.setHost(QStringLiteral("localhost"));
    bool loaded = false;
    QObject::connect(
        vc->wkView(), &QWebEngineView::loadFinished, vc, [&loaded](bool ok) { loaded = ok; });
    vc->wkView()->load(other);
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ConsoleCapture console;
    pagePosts(vc, "onHeightChange", "JSON.stringify({height: 3333})");
    ASSERT_TRUE(waitUntil([&] {
        return console.hasLineStartingWith(
            QStringLiteral("script message from another origin dropped: onHeightChange"));
    }));
    EXPECT_EQ(vc->drawVc()->contentHeight(), 2222.0);

    // The title bar's reload brings the lecture page back, and it is heard.
    vc->headBar()->reloadBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return vc->wkView()->url().host() == "127.0.0.1"; }));
    ASSERT_TRUE(waitUntil([&] { return !switches(vc).isEmpty(); }));
    pagePosts(vc, "onHeightChange", "JSON.stringify({height: 3333})");
    EXPECT_TRUE(waitUntil([&] { return vc->drawVc()->contentHeight() == 3333.0; }));
}

// A reload starts the page's minute afresh: an earlier load's time-out never
// stops the new load.
TEST_F(LectureWindowTest, AReloadReplacesTheEarlierLoadsTimeOut)
{
    LectureVC *vc = openThroughTheRoom("guide-6");
    ASSERT_TRUE(vc);
    EXPECT_EQ(DelayedCall::pendingCount(vc, QStringLiteral("loadTimeout")), 1);
    vc->headBar()->reloadBtn()->click();
    vc->headBar()->reloadBtn()->click();
    EXPECT_EQ(DelayedCall::pendingCount(vc, QStringLiteral("loadTimeout")), 1);
}

// The attachments button shows with a question that has attachments and
// asks the service for that question's.
TEST_F(LectureWindowTest, AttachmentsOfTheQuestionOnShow)
{
    LectureVC *vc = openThroughTheRoom("guide-6");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    EXPECT_TRUE(vc->attachBtn()->isHidden());
    for (int page = 1; page <= 3; ++page)
        ASSERT_TRUE(nextPage(vc, page));
    ASSERT_FALSE(vc->attachBtn()->isHidden());
    EXPECT_EQ(vc->attachBtn()->toolTip(), "附件");
    // Over the page bar, where the teacher's click reaches it.
    EXPECT_EQ(vc->view()->childAt(vc->attachBtn()->geometry().center()), vc->attachBtn());
    vc->attachBtn()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return !stand.service().http().requestsTo("/live/subject/attachment").isEmpty(); }));
    EXPECT_EQ(stand.service()
                  .http()
                  .requestsTo("/live/subject/attachment")
                  .first()
                  .query()
                  .queryItemValue("subjectId"),
        "lq-3");
    ASSERT_TRUE(nextPage(vc, 4));
    EXPECT_TRUE(vc->attachBtn()->isHidden());
}

// Chosen in a picker, a lecture travels as a window opening; the stand-in
// fills it and the window opens on its first page for the whole class.
TEST_F(LectureWindowTest, ALectureChosenInThePickerOpensThroughAWindowControl)
{
    auto document = std::make_shared<DocuModel>();
    document->type = QStringLiteral(".kvxcw");
    document->fileID = QStringLiteral("kv-1");
    document->fileName = QStringLiteral("一次函数导学案");
    document->coursewareType = ProtoMsg::COURSEWARE_TYPE_STANDARD;
    documents->openCourseware(document);
    LectureVC *vc = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (vc = LectureVC::registered("kv-1")) != nullptr; }));
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), "一次函数导学案");
    ASSERT_TRUE(pageReady(vc));
    EXPECT_EQ(switches(vc).last()["type"], "content");
    EXPECT_EQ(vc->drawVc()->drawCid, "0@kv-1");
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
}

// The teacher turns the page; before the room's page comes, the question of
// the page on show comes updated. That is no new page: the old page stays
// still until the room's page is there, and only that moves in.
TEST_F(LectureWindowTest, AQuestionUpdateWhileATurnWaitsIsNoNewPage)
{
    LectureVC *vc = openThroughTheRoom("guide-7");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    ASSERT_TRUE(nextPage(vc, 1));
    QWidget *view = vc->view();
    QWidget *canvas = vc->drawVc();
    const PageTurnFrames turn {view, canvas};
    ASSERT_TRUE(waitUntil([&] { return turn.still(); }));
    const QPoint home = canvas->pos();

    // The room holds the page asked for.
    server().setStalled(true);
    const auto resume = qScopeGuard([this] { server().setStalled(false); });
    vc->bottomBar()->nextPageB()->click();
    ASSERT_TRUE(turn.oldPage());

    ProtoMsg::SubjectControl q;
    q.set_cid("guide-7");
    q.set_page(1);
    *q.mutable_data() = vc->currentData->subject();
    q.mutable_data()->set_showanswer(true);
    q.set_coursewaretype(vc->currentData->coursewaretype());
    room->receiveSubjectControl(ZelRoomSocket::sharedSocket(), &q);
    // The page has run what it was told, and what it answered has come in.
    ASSERT_TRUE(waitUntil([&] { return switches(vc).last()["showAnswer"] == "true"; }));
    ASSERT_TRUE(pagePostsHandled(vc->wkView()->page()));
    EXPECT_TRUE(turn.oldPage());
    EXPECT_EQ(turn.canvasMove(), nullptr);
    EXPECT_EQ(canvas->pos(), home);
    EXPECT_EQ(vc->drawVc()->drawCid, "1@guide-7");

    // The room's page: it moves in.
    server().setStalled(false);
    ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
    EXPECT_EQ(vc->drawVc()->drawCid, "2@guide-7");
    EXPECT_TRUE(waitUntil([&] { return turn.still(); }));
    EXPECT_EQ(canvas->pos(), home);
}

// A question message re-renders the page it names when that page is on
// show, with the lesson's lecture count as the total, and sends nothing; a
// message for another page or another lecture changes nothing.
TEST_F(LectureWindowTest, AQuestionMessageRerendersItsOwnPageOnly)
{
    ProtoMsg::CoursewareControl open = lecture(ProtoMsg::CCT_OPEN, "L5", 2, 3, "singleSubject");
    open.set_remark("例题");
    open.add_content("kept");
    open.mutable_subject()->set_subjectid("q");
    open.set_coursewaretype(ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
    receive(open);
    LectureVC *vc = LectureVC::registered("L5");
    ASSERT_TRUE(vc);
    documents->letureObjArr = {std::make_shared<DocuModel>(), std::make_shared<DocuModel>(),
        std::make_shared<DocuModel>(), std::make_shared<DocuModel>()};
    const std::string before = vc->currentData->SerializeAsString();

    ProtoMsg::SubjectControl q;
    q.set_page(2);
    q.mutable_data()->set_subjectid("q");
    q.mutable_data()->set_showanswer(true);
    q.set_coursewaretype(ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
    for (const char *cid : {"L5", "nowhere"}) {
        q.set_cid(cid);
        q.set_page(std::string(cid) == "L5" ? 1 : 2);
        room->receiveSubjectControl(ZelRoomSocket::sharedSocket(), &q);
        EXPECT_EQ(vc->currentData->SerializeAsString(), before) << cid;
    }
    q.set_cid("L5");
    q.set_page(2);
    room->receiveSubjectControl(ZelRoomSocket::sharedSocket(), &q);
    const ProtoMsg::CoursewareControl &shown = *vc->currentData;
    EXPECT_EQ(shown.controltype(), ProtoMsg::CCT_OPEN);
    EXPECT_EQ(shown.totalpage(), 4.0f);
    EXPECT_EQ(shown.currentpage(), 2.0f);
    EXPECT_EQ(shown.type(), "singleSubject");
    EXPECT_EQ(shown.remark(), "例题");
    EXPECT_EQ(shown.content_size(), 1);
    EXPECT_TRUE(shown.subject().showanswer());
    EXPECT_EQ(shown.coursewaretype(), ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
    EXPECT_EQ(vc->webDict["showAnswer"], "true");
    EXPECT_EQ(vc->webDict["category"], 1);
    EXPECT_TRUE(vc->answerResultV()->curCourseControl()->subject().showanswer());
    EXPECT_TRUE(room->currentEntity->subject().showanswer());
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentQuestions().isEmpty());
    EXPECT_TRUE(sentPages().isEmpty());
}

// The classroom closes a lecture mid-turn: the room's page is in the window
// and the page has yet to answer its switch. The answer the dying page gives
// back reaches no part of the window going.
TEST_F(LectureWindowTest, ALectureClosedMidTurnTakesNoAnswerFromItsDyingPage)
{
    QPointer<LectureVC> vc = openThroughTheRoom("guide-7");
    ASSERT_TRUE(vc);
    ASSERT_TRUE(pageReady(vc));
    vc->bottomBar()->nextPageB()->click();
    ASSERT_TRUE(vc->pageTurn()->isWaiting());
    receive(lecture(ProtoMsg::CCT_CHANGED, "guide-7", 1, 5));
    ASSERT_EQ(vc->drawVc()->drawCid, "1@guide-7");
    documents->closeAllDocuments();
    EXPECT_FALSE(vc);
    EXPECT_FALSE(LectureVC::registered("guide-7"));
}
