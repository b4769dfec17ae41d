#include "classroom-service/routes/DriveFiles.h"
#include "classroom-service/signalling/HomeworkStudent.h"
#include "classroom-service/signalling/SignallingRoom.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/signalling/StudentDrawing.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/model/DocuModel.h"
#include "homework/HomeworkModel.h"
#include "homework/HomeworkVC.h"
#include "homework/HomeworkWindows.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/ClassroomMainBoard.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/model/LocalNotesDB.h"

#include "../courseware/CoursewareClassroomFixture.h"
#include "BoardAreas.h"
#include "core/DelayedCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>

using namespace ProtoMsg;

namespace {

class HomeworkEndToEndTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        CoursewareClassroomFixture::SetUp();
        Homework::install();
        Global::shared().permission = true;
    }
    void TearDown() override
    {
        CoursewareClassroomFixture::TearDown();
        ClassroomNeighbours::shared().homework = {};
    }

    // A homework entry of the lesson's list, as the teacher opens it.
    static std::shared_ptr<DocuModel> homeworkEntry(
        const QString &key, const QString &homeworkType, const QString &fileName)
    {
        auto homework = std::make_shared<DocuModel>();
        homework->type = QStringLiteral(".hw");
        homework->homeworkType = homeworkType;
        homework->fileName = fileName;
        homework->fileID = key;
        return homework;
    }

    // Where the stand-in keeps the students' answer pages.
    QString answersBase()
    {
        return stand.service().httpBase() + QStringLiteral("homework/answers/");
    }

    QList<WindowControl> windowControlsHeard(SignallingStudent &s) const
    {
        return s.messages<WindowControl>(5, WINDOW_CONTROL);
    }

    // A stroke across the canvas, as the teacher draws it.
    static void draw(DrawingView *view)
    {
        const auto mouse = [view](QEvent::Type type, QPointF at) {
            const Qt::MouseButton button
                = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons buttons
                = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, at, button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &e);
        };
        view->typeTemp = DrawType::drawing;
        mouse(QEvent::MouseButtonPress, QPointF(40, 40));
        mouse(QEvent::MouseMove, QPointF(80, 60));
        mouse(QEvent::MouseMove, QPointF(120, 90));
        mouse(QEvent::MouseButtonRelease, QPointF(120, 90));
    }
};

} // namespace

// The teacher opens a student's homework that waits for correction; the
// window follows the student's pages, the teacher's strokes go to the
// page's correcting canvas, a corrected page is uploaded and announced, and
// the window opened again keeps its drawings.
TEST_F(HomeworkEndToEndTest, CorrectingAHomeworkWithTheStudent)
{
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("hw-student")));
    const QString key = QStringLiteral("hwk-301");
    HomeworkStudent answering(student, key, 3, answersBase());
    ASSERT_TRUE(connectStudent(student));

    // Opening: a window control with the homework in status 2; no window
    // until the room sends it back.
    const auto homework
        = homeworkEntry(key, QStringLiteral("before_class"), QStringLiteral("课前小测（未批改）"));
    documents->openCourseware(homework);
    EXPECT_FALSE(HomeworkModel::find(key));
    ASSERT_TRUE(waitUntil([&] { return !windowControlsHeard(student).isEmpty(); }));
    const WindowControl opening = windowControlsHeard(student).first();
    EXPECT_EQ(opening.wid(), key.toStdString());
    EXPECT_EQ(opening.windowstatus(), WINDOW_STATUS_OPEN);
    EXPECT_EQ(opening.homework().status(), HOMEWORK_STATUS_CORRECTING);
    EXPECT_EQ(opening.homework().controltype(), HOMEWORK_CONTROL_TYPE_OPEN);
    EXPECT_EQ(opening.homework().type(), HOMEWORK_TYPE_TEST_BEFORE_CLASS);

    HomeworkModelPtr model;
    ASSERT_TRUE(waitUntil([&] { return bool(model = HomeworkModel::find(key)); }));
    HomeworkVC *vc = model->homeworkVC;
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), QStringLiteral("课前小测"));
    EXPECT_EQ(ZelSocketMsgDispatch::getInstance().canvasDelegateDic().value(key), vc->drawVc());

    // The student's first page: its answer under the correcting canvas.
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "0@" + key + "#1"; }));
    ASSERT_TRUE(waitUntil([&] { return !vc->drawVc()->imageView()->pixmap().isNull(); }));
    EXPECT_FALSE(vc->correctingBar()->isHidden());
    EXPECT_FALSE(vc->bottomBar()->submitBtn()->isHidden());
    // A choice question: no right and wrong marks.
    EXPECT_TRUE(vc->correctingBar()->rightBtn()->isHidden());

    // Next page: asked of the student, shown when the student answers.
    vc->nextPage();
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + key + "#1"; }));
    EXPECT_EQ(answering.currentPage(), 1);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return !vc->correctingBar()->rightBtn()->isHidden(); }));
    // The student turns by itself; the window follows.
    answering.showPage(2, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, HOMEWORK_STATUS_CORRECTING);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "2@" + key + "#1"; }));
    vc->turnToPage(1);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + key + "#1"; }));
    ASSERT_TRUE(waitUntil([&] { return !vc->statusImgV()->pixmap().isNull(); }));

    // The teacher marks it wrong: the student answers with the marked page.
    vc->correctingBar()->wrongAction();
    ASSERT_TRUE(waitUntil([&] { return !vc->correctingBar()->wrongBtn()->isEnabled(); }));
    EXPECT_TRUE(vc->correctingBar()->rightBtn()->isHidden());

    // A stroke: to the page's correcting canvas.
    // The page's repaint has run.
    ASSERT_TRUE(waitUntil(
        [&] { return DelayedCall::pendingCount(vc, QStringLiteral("paintAllNotes")) == 0; }));
    draw(vc->drawVc()->drawView());
    ASSERT_TRUE(waitUntil([&] { return !student.messages<CanvasPenDown>(2, PEN_DOWN).isEmpty(); }));
    EXPECT_EQ(student.messages<CanvasPenDown>(2, PEN_DOWN).last().cid(),
        ("1@" + key + "#1").toStdString());
    ASSERT_TRUE(waitUntil(
        [&] { return !LocalNotesDB::shared().notes<CanvasPen>(key, "1@" + key + "#1").empty(); }));

    // The corrected page: uploaded, then type 19 with its address.
    vc->submitPageCorrection();
    const auto uploads = [&] { return stand.http().requestsTo("/live/upload/imageUpload"); };
    ASSERT_TRUE(waitUntil([&] { return !uploads().isEmpty(); }));
    HomeworkControl corrected;
    ASSERT_TRUE(waitUntil([&] {
        for (const HomeworkControl &c : answering.teacherControls()) {
            if (c.controltype() == HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD) {
                corrected = c;
                return true;
            }
        }
        return false;
    }));
    EXPECT_FALSE(corrected.question().correctscreenshot().empty());
    EXPECT_EQ(corrected.question().subjectid(), answering.question(1).subjectid());
    EXPECT_EQ(corrected.question().status(), HOMEWORK_QUESTION_STATUS_CORRECTING);
    EXPECT_EQ(corrected.pagetype(), HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    EXPECT_EQ(corrected.status(), HOMEWORK_STATUS_CORRECTING);

    // Closed, then opened again: the same window, the page's drawing back.
    vc->headBarClose();
    EXPECT_FALSE(vc->view()->parentWidget());
    ASSERT_TRUE(waitUntil([&] {
        const auto heard = windowControlsHeard(student);
        return !heard.isEmpty() && heard.last().windowstatus() == WINDOW_STATUS_CLOSE;
    }));
    vc->drawVc()->drawView()->clearAllLayers();
    documents->openCourseware(homework);
    ASSERT_TRUE(waitUntil([&] { return vc->view()->parentWidget() == room->liveRoomBaseV(); }));
    EXPECT_EQ(HomeworkModel::find(key)->homeworkVC, vc);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "0@" + key + "#1"; }));
    vc->turnToPage(1);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + key + "#1"; }));
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawView()->objectCount() > 0; }));
}

// The homework the classroom lists is the first seated student's: opened in
// class, its window shows the pages the student sends, not an empty window.
TEST_F(HomeworkEndToEndTest, AListedHomeworkShowsTheSeatedStudentsPages)
{
    ASSERT_GE(seatLargestLesson(), 1);
    ASSERT_TRUE(enterWithDocuments());
    std::shared_ptr<DocuModel> homework;
    const QJsonArray listed
        = QJsonDocument::fromJson(DriveFiles::learnDataRecords().toUtf8()).array();
    for (const QJsonValue &value : listed) {
        const QJsonObject r = value.toObject();
        if (r["type"] == ".hw" && r.contains("homeworkType"))
            homework = homeworkEntry(
                r["id"].toString(), r["homeworkType"].toString(), r["name"].toString());
    }
    ASSERT_TRUE(homework);
    ASSERT_TRUE(waitUntil([&] {
        const auto seated = SeatedStudents::of(stand.service()).students(classId);
        return !seated.isEmpty() && seated.first()->hasEntered();
    }));

    documents->openCourseware(homework);
    const QString key = homework->fileID;
    HomeworkModelPtr model;
    ASSERT_TRUE(waitUntil([&] { return bool(model = HomeworkModel::find(key)); }));
    HomeworkVC *vc = model->homeworkVC;
    ASSERT_TRUE(vc);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "0@" + key + "#1"; }));
    ASSERT_TRUE(waitUntil([&] { return !vc->drawVc()->imageView()->pixmap().isNull(); }));
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), QStringLiteral("/3"));
    EXPECT_FALSE(vc->correctingBar()->isHidden());
    vc->nextPage();
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + key + "#1"; }));
}

// The classroom's side: windows made from live controls only, once per key,
// sized from the board, shown again after a close with their state; the
// replayed history makes none.
TEST_F(HomeworkEndToEndTest, TheClassroomMakesOneWindowPerKeyFromLiveControls)
{
    room = enter();
    ASSERT_TRUE(room);
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    auto &layout = LiveRoomVLayoutManager::shared();
    const auto area = layout.fullArea;
    ASSERT_TRUE(area);
    BoardAreas board;

    HomeworkControl c;
    c.set_cid("hw-a");
    c.set_type(HOMEWORK_TYPE_LEARNING_AFTER_CLASS);
    c.set_controltype(HOMEWORK_CONTROL_TYPE_OPEN);
    c.set_status(HOMEWORK_STATUS_DOING);
    c.set_title("第一课");
    c.set_current(1);
    c.set_total(4);

    // The history replayed after a join, and a control before the board has
    // its area, make nothing; the next control makes the window.
    HomeworkHistoryList history;
    *history.add_homeworkcontrollist() = c;
    room->homeworkHistoryList(socket, &history);
    board.setFull(std::nullopt);
    room->receiveHomework(socket, &c);
    EXPECT_FALSE(HomeworkModel::find("hw-a"));
    board.setFull(QRectF(area->topLeft(), QSizeF(1920, 1080)));
    room->receiveHomework(socket, &c);
    const HomeworkModelPtr model = HomeworkModel::find("hw-a");
    ASSERT_TRUE(model);
    HomeworkVC *vc = model->homeworkVC;
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->view()->windowFrame().size(), QSizeF(900, 675));
    EXPECT_EQ(vc->view()->pos(), layout.pureBlackBoardOrigin.toPoint());
    EXPECT_EQ(vc->canvasSize, QSizeF(900, 625));
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), QStringLiteral("自主学习"));
    EXPECT_EQ(vc->drawVc()->drawCid, QStringLiteral("8000"));
    EXPECT_EQ(model->curPage, 1);
    EXPECT_EQ(model->totalPage, 4);
    EXPECT_EQ(model->title, QStringLiteral("第一课"));
    EXPECT_EQ(vc->view()->wid, QStringLiteral("hw-a"));
    EXPECT_EQ(vc->view()->winType, BaseWindowViewType::homework_w);
    EXPECT_EQ(BaseWindowView::windowList().value("hw-a"), vc->view());

    // Close keeps everything; the next control shows the same window where
    // it was, with its pages updated.
    vc->view()->move(40, 30);
    c.set_controltype(HOMEWORK_CONTROL_TYPE_CLOSE);
    room->receiveHomework(socket, &c);
    EXPECT_FALSE(vc->view()->parentWidget());
    c.set_controltype(HOMEWORK_CONTROL_TYPE_RAISE);
    c.set_current(2);
    c.set_status(HOMEWORK_STATUS_CORRECTING);
    room->receiveHomework(socket, &c);
    EXPECT_EQ(HomeworkModel::find("hw-a")->homeworkVC, vc);
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(vc->view()->pos(), QPoint(40, 30));
    EXPECT_EQ(model->curPage, 2);
    EXPECT_EQ(vc->homeworkStatus, HOMEWORK_STATUS_CORRECTING);

    // A key that would break the page ids makes no window.
    c.set_cid("a@b#1");
    room->receiveHomework(socket, &c);
    EXPECT_FALSE(HomeworkModel::find("a@b#1"));

    // The window's moves, sizes and closing go out as window controls.
    const auto heard = [&] { return sent<WindowControl>(5, WINDOW_CONTROL); };
    vc->windowDidMove(12.5, 3, QRectF(240, 57.6, 900, 675));
    vc->headBarScale(true);
    vc->headBarClose();
    ASSERT_TRUE(waitUntil([&] { return heard().size() >= 3; }));
    const QList<WindowControl> sent = heard();
    EXPECT_EQ(sent.at(0).wid(), "hw-a");
    EXPECT_EQ(sent.at(0).x(), 12.5f);
    EXPECT_EQ(sent.at(0).y(), 3.0f);
    EXPECT_FALSE(sent.at(0).has_windowstatus());
    EXPECT_EQ(sent.at(1).windowstatus(), WINDOW_STATUS_MAXIMIZED);
    EXPECT_EQ(sent.at(2).windowstatus(), WINDOW_STATUS_CLOSE);
    EXPECT_FALSE(vc->view()->parentWidget());
}

// A student's stroke on a homework page, replayed by the room after the
// connection was cut, is filed under the page's own canvas and shows when
// the page is shown again.
TEST_F(HomeworkEndToEndTest, APagesStrokesSurviveARejoin)
{
    Whiteboard::install();
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("hw-student")));
    const QString key = QStringLiteral("hwk-302");
    HomeworkStudent answering(student, key, 2, answersBase());
    ASSERT_TRUE(connectStudent(student));

    const auto homework
        = homeworkEntry(key, QStringLiteral("after_class"), QStringLiteral("自主学习 未提交"));
    documents->openCourseware(homework);
    HomeworkModelPtr model;
    ASSERT_TRUE(waitUntil([&] { return bool(model = HomeworkModel::find(key)); }));
    HomeworkVC *vc = model->homeworkVC;
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), QStringLiteral("自主学习"));
    const QString page = "0@" + key + "#0";
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == page; }));

    StudentDrawing::stroke(student, page, QStringLiteral("hw-st"),
        {QPointF(10, 10), QPointF(20, 15), QPointF(30, 20)});
    ASSERT_TRUE(waitUntil([&] { return server().room(classId)->strokes().size() == 1; }));

    // The connection is cut and the notes forgotten; the room replays them.
    const quint16 port = server().port();
    server().close();
    LocalNotesDB::shared().clearAll();
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(
        waitUntil([&] { return !LocalNotesDB::shared().notes<CanvasPen>(key, page).empty(); }));
    EXPECT_TRUE(LocalNotesDB::shared().notes<CanvasPen>(key, key).empty());

    vc->drawVc()->drawView()->clearAllLayers();
    vc->schedulePaintAllNotes();
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawView()->objectCount() == 1; }));
}
