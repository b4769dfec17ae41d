#include "classroom-service/routes/DriveFiles.h"
#include "classroom-service/signalling/HomeworkStudent.h"
#include "classroom-service/signalling/SignallingRoom.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/signalling/StudentDrawing.h"
#include "classroom-service/signalling/WebCoursewareFollower.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/LiveRoomUIManager.h"
#include "courseware/ClassroomWebContents.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentVC.h"
#include "courseware/PDFHeadBar.h"
#include "courseware/PPTVC.h"
#include "courseware/WebViewContentVC.h"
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
#include "DrawnPng.h"
#include "FakeSnipSources.h"
#include "MouseDrag.h"
#include "PoolGate.h"
#include "RoomAwayPresses.h"
#include "StudentRoundTrip.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJTipHUD.h"
#include "core/DelayedCall.h"
#include "homework/HomeworkTurnPageBar.h"
#include "screenshot/SnipManager.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/PictureInsertion.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>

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

    // Opens a homework of the list as the teacher does; its window once the
    // room sent the opening back, null when none came.
    HomeworkVC *openHomework(const std::shared_ptr<DocuModel> &homework)
    {
        documents->openCourseware(homework);
        HomeworkModelPtr model;
        EXPECT_TRUE(waitUntil([&] { return bool(model = HomeworkModel::find(homework->fileID)); }));
        return model ? model->homeworkVC.data() : nullptr;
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

    // Pixels of the blue the teacher's marks are drawn in below.
    static int bluePixels(const QImage &picture)
    {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                n += qBlue(line[x]) > 160 && qRed(line[x]) < 90 && qGreen(line[x]) < 90;
        }
        return n;
    }
    static int bluePixels(QWidget *w) { return bluePixels(w->grab().toImage()); }

    // The picture of the last corrected page the stand-in took.
    QImage lastUploadedPage()
    {
        const auto uploads = stand.http().requestsTo(QStringLiteral("/live/upload/imageUpload"));
        if (uploads.isEmpty())
            return {};
        const QByteArray body = uploads.last().body;
        return QImage::fromData(body.mid(body.indexOf("\x89PNG")), "PNG");
    }

    static std::optional<HomeworkControl> heardOf(
        const HomeworkStudent &answering, HomeworkControlType type)
    {
        for (const HomeworkControl &c : answering.teacherControls())
            if (c.controltype() == type)
                return c;
        return std::nullopt;
    }

    // The page's canvas after its repaint, with a picture other than
    // `before` (a page's picture arrives after the page's id).
    static bool repainted(HomeworkVC *vc, qint64 before = 0)
    {
        const QPixmap shown = vc->drawVc()->imageView()->pixmap();
        return DelayedCall::pendingCount(vc, QStringLiteral("paintAllNotes")) == 0
            && !shown.isNull() && shown.cacheKey() != before;
    }
    static qint64 pictureNow(HomeworkVC *vc)
    {
        return vc->drawVc()->imageView()->pixmap().cacheKey();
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
    // Marked wrong above: the corrected page stays wrong.
    EXPECT_EQ(corrected.question().status(), HOMEWORK_QUESTION_STATUS_WRONG);
    EXPECT_EQ(corrected.question().result(), "wrong");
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

// The teacher marks page 1, turns to page 3, judges it right, shows its
// answer and submits it: what the room gets for page 3, and what page 3
// shows after each answer of the room and after the homework is opened
// again, are page 3's own marks and verdict only.
TEST_F(HomeworkEndToEndTest, ASubmittedPageHoldsOnlyItsOwnMarksAndItsVerdict)
{
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("hw-student")));
    const QString key = QStringLiteral("hwk-303");
    HomeworkStudent answering(student, key, 3, answersBase());
    ASSERT_TRUE(connectStudent(student));
    const auto homework
        = homeworkEntry(key, QStringLiteral("before_class"), QStringLiteral("课前小测（未批改）"));
    HomeworkVC *vc = openHomework(homework);
    ASSERT_TRUE(vc);
    const QString page1 = "0@" + key + "#1";
    const QString page3 = "2@" + key + "#1";
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == page1 && repainted(vc); }));

    Global &global = Global::shared();
    const QString colour = global.chooseColor;
    const float weight = global.weight;
    const auto restore = qScopeGuard([&] {
        global.chooseColor = colour;
        global.weight = weight;
    });
    global.chooseColor = QStringLiteral("#FF0000FF");
    global.weight = 6;
    draw(vc->drawVc()->drawView());
    ASSERT_TRUE(
        waitUntil([&] { return !LocalNotesDB::shared().notes<CanvasPen>(key, page1).empty(); }));
    ASSERT_GT(bluePixels(vc->drawVc()->scrollBaseV()), 0);

    qint64 picture = pictureNow(vc);
    vc->nextPage();
    ASSERT_TRUE(waitUntil(
        [&] { return vc->drawVc()->drawCid == "1@" + key + "#1" && repainted(vc, picture); }));
    picture = pictureNow(vc);
    vc->nextPage();
    ASSERT_TRUE(
        waitUntil([&] { return vc->drawVc()->drawCid == page3 && repainted(vc, picture); }));
    EXPECT_EQ(bluePixels(vc->drawVc()->scrollBaseV()), 0);

    // Right: the student answers with the page marked right.
    ASSERT_FALSE(vc->correctingBar()->rightBtn()->isHidden());
    vc->correctingBar()->rightAction();
    ASSERT_TRUE(waitUntil([&] { return !vc->correctingBar()->rightBtn()->isEnabled(); }));
    ASSERT_TRUE(waitUntil([&] { return repainted(vc); }));
    // The answer shown: the page comes again, when the room sends it back.
    const auto lastReceived = [vc] {
        return vc->currentHomeworkMsg ? vc->currentHomeworkMsg->controltype()
                                      : HOMEWORK_CONTROL_TYPE_INVAILD;
    };
    vc->correctingBar()->answerAction();
    ASSERT_TRUE(waitUntil([&] {
        return lastReceived() == HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER && repainted(vc);
    }));
    EXPECT_EQ(bluePixels(vc->drawVc()->scrollBaseV()), 0);
    EXPECT_EQ(vc->drawVc()->drawCid, page3);

    picture = pictureNow(vc);
    vc->submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] {
        return heardOf(answering, HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD).has_value();
    }));
    const HomeworkControl corrected
        = *heardOf(answering, HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD);
    EXPECT_EQ(corrected.question().subjectid(), answering.question(2).subjectid());
    EXPECT_EQ(corrected.question().result(), "right");
    EXPECT_EQ(corrected.question().status(), HOMEWORK_QUESTION_STATUS_RIGHT);
    const QImage uploaded = lastUploadedPage();
    ASSERT_FALSE(uploaded.isNull());
    EXPECT_EQ(bluePixels(uploaded), 0);

    // The room's answer puts the corrected page up: its own marks, the
    // verdict still there.
    ASSERT_TRUE(waitUntil([&] {
        return lastReceived() == HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD
            && repainted(vc, picture);
    }));
    EXPECT_EQ(vc->drawVc()->drawCid, page3);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawView()->objectCount() == 0; }));
    EXPECT_EQ(bluePixels(vc->drawVc()->scrollBaseV()), 0);
    EXPECT_FALSE(vc->correctingBar()->rightBtn()->isEnabled());
    EXPECT_TRUE(vc->correctingBar()->wrongBtn()->isHidden());

    // Opened again: page 3 clean and still right; page 1 keeps its mark.
    vc->headBarClose();
    vc->drawVc()->drawView()->clearAllLayers();
    picture = pictureNow(vc);
    documents->openCourseware(homework);
    ASSERT_TRUE(
        waitUntil([&] { return vc->drawVc()->drawCid == page1 && repainted(vc, picture); }));
    ASSERT_TRUE(waitUntil([&] { return bluePixels(vc->drawVc()->scrollBaseV()) > 0; }));
    picture = pictureNow(vc);
    vc->turnToPage(2);
    ASSERT_TRUE(
        waitUntil([&] { return vc->drawVc()->drawCid == page3 && repainted(vc, picture); }));
    ASSERT_TRUE(waitUntil([&] { return !vc->correctingBar()->rightBtn()->isEnabled(); }));
    EXPECT_TRUE(vc->correctingBar()->wrongBtn()->isHidden());
    EXPECT_EQ(bluePixels(vc->drawVc()->scrollBaseV()), 0);
}

// A picture chosen, captured or pasted on one page and read while the page
// turns goes to no other page: it is dropped, and the teacher told. One
// read on the page that shows goes to it.
TEST_F(HomeworkEndToEndTest, APictureChosenBeforeAPageTurnGoesToNoOtherPage)
{
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("hw-student")));
    const QString key = QStringLiteral("hwk-304");
    HomeworkStudent answering(student, key, 5, answersBase());
    ASSERT_TRUE(connectStudent(student));
    HomeworkVC *vc = openHomework(
        homeworkEntry(key, QStringLiteral("after_class"), QStringLiteral("自主学习 未提交")));
    ASSERT_TRUE(vc);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "0@" + key + "#0"; }));

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage::fromData(drawnPng(QSize(300, 200), Qt::darkGreen)).save(photo));
    PictureInsertion::Hooks hooks;
    hooks.chooseFiles = [&](QWidget *) { return QStringList {photo}; };
    hooks.canRecord = [] { return true; };
    PictureInsertion::setHooks(hooks);
    SnipManager *snip = SnipManager::sharedInstance();
    snip->setSources(std::make_unique<FakeWindowListSource>(QList<SnipWindowInfo>()),
        std::make_unique<FakeStillSource>());
    const auto cleanUp = qScopeGuard([snip] {
        snip->endCapture(QImage());
        PictureInsertion::setHooks({});
        snip->setSources(nullptr, nullptr);
        QGuiApplication::clipboard()->clear();
        DJTipHUD::dismiss();
    });
    const auto notice = [] {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    };
    const auto uploads = [&] {
        return stand.http().requestsTo(QStringLiteral("/live/upload/imageUpload")).size();
    };
    const auto announced = [&] { return student.messages<CanvasImage>(2, 3500); };

    const struct
    {
        const char *name;
        std::function<void()> insert;
    } ways[] = {
        {"chosen file", [&] { vc->importLocalImage(); }},
        {"screenshot",
            [&] {
                vc->importScreenshot();
                ASSERT_TRUE(snip->isWorking());
                QImage shot(120, 80, QImage::Format_RGB32);
                shot.fill(Qt::magenta);
                snip->endCapture(shot);
            }},
        {"paste",
            [&] {
                auto *data = new QMimeData;
                data->setData(QStringLiteral("image/png"), drawnPng(QSize(90, 60), Qt::cyan));
                QGuiApplication::clipboard()->setMimeData(data);
                vc->drawVc()->drawView()->pasteLayers();
            }},
    };
    int page = 0;
    for (const auto &way : ways) {
        DJTipHUD::dismiss();
        const qsizetype uploadsBefore = uploads();
        {
            PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::homework));
            way.insert();
            ++page;
            vc->nextPage();
            const QString next = QStringLiteral("%1@%2#0").arg(page).arg(key);
            ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == next; })) << way.name;
        }
        PictureDecoder::pool(PictureDecoder::Reader::homework).waitForDone();
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(vc->drawVc()->drawView()->localImgArr.size(), 0) << way.name;
        EXPECT_EQ(uploads(), uploadsBefore) << way.name;
        // Named by the page it was for: the next one shows.
        EXPECT_EQ(notice(), QStringLiteral("【第%1页】页面已切换，图片未发送").arg(page))
            << way.name;
    }
    ASSERT_TRUE(sentSoFar() && reachedStudent(server(), classId, student));
    EXPECT_TRUE(announced().isEmpty());

    // Chosen on the page that shows, once its picture is there: it goes to
    // that page.
    ASSERT_TRUE(waitUntil([&] {
        return vc->pagePictureShown()
            && DelayedCall::pendingCount(vc, QStringLiteral("paintAllNotes")) == 0;
    }));
    vc->importLocalImage();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    EXPECT_EQ(announced().first().cid(), QStringLiteral("%1@%2").arg(page).arg(key).toStdString());
    EXPECT_EQ(vc->drawVc()->drawView()->localImgArr.size(), 1);
}

// A homework the teacher opens again, already open behind the slides opened
// since, comes in front of them.
TEST_F(HomeworkEndToEndTest, AHomeworkOpenedAgainComesInFrontOfTheSlides)
{
    ASSERT_TRUE(enterWithDocuments());
    const auto homework = homeworkEntry(QStringLiteral("hwk-301"), QStringLiteral("before_class"),
        QStringLiteral("课前小测（未批改）"));
    HomeworkVC *vc = openHomework(homework);
    ASSERT_TRUE(vc);
    documents->openDocumentList();
    const QString deck
        = openListed([](const DocuModel &d) { return d.fileName.endsWith(".pptx"); });
    ASSERT_FALSE(deck.isEmpty());
    PdfManageModelPtr record;
    ASSERT_TRUE(waitUntil([&] { return (record = PPTVC::record(deck)) && record->pdfVC; }));
    QWidget *slides = record->pdfVC->view();
    ASSERT_TRUE(waitUntil([&] { return slides->isVisible(); }));
    ASSERT_TRUE(handledSoFar());
    QWidget *base = vc->view()->parentWidget();
    ASSERT_EQ(slides->parentWidget(), base);
    const auto homeworkAbove = [&] {
        const QObjectList order = base->children();
        return order.indexOf(vc->view()) > order.indexOf(slides);
    };
    ASSERT_FALSE(homeworkAbove());

    documents->openCourseware(homework);
    ASSERT_TRUE(sentSoFar());
    ASSERT_TRUE(handledSoFar());
    EXPECT_TRUE(homeworkAbove());
}

// The room given back after a reconnect leaves the teacher's windows in the
// order she had them: a student's web page stays beneath the homework she
// was correcting.
TEST_F(HomeworkEndToEndTest, AReconnectKeepsTheHomeworkInFrontOfAStudentsPage)
{
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("page-student")));
    ASSERT_TRUE(connectStudent(student));
    auto *follower = new WebCoursewareFollower(&student);
    const QString wid = QStringLiteral("webcw-page-student");
    follower->openWebCourseware(wid, QStringLiteral("网页课件"),
        stand.service().httpBase() + QStringLiteral("web/courseware/page"));
    WebViewContentVC *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = ClassroomWebContents::find(wid);
        return page && page->view()->isVisible();
    }));
    HomeworkVC *vc = openHomework(homeworkEntry(QStringLiteral("hwk-301"),
        QStringLiteral("before_class"), QStringLiteral("课前小测（未批改）")));
    ASSERT_TRUE(vc);
    follower->sendPageData(wid, QStringLiteral("{\"key\":\"\",\"value\":{\"step\":1}}"));
    ASSERT_TRUE(handledSoFar());
    QWidget *base = vc->view()->parentWidget();
    ASSERT_EQ(page->view()->parentWidget(), base);
    const auto homeworkAbove = [&] {
        const QObjectList order = base->children();
        return order.indexOf(vc->view()) > order.indexOf(page->view());
    };
    ASSERT_TRUE(homeworkAbove());
    for (int times = 2; times <= 3; ++times) {
        SCOPED_TRACE(times);
        ASSERT_TRUE(reconnect(times));
        EXPECT_TRUE(page->view()->isVisible());
        EXPECT_TRUE(homeworkAbove());
    }
}

// A break's countdown shown over a maximised homework keeps clear of the
// window's head bar: restore and close stay in sight and in reach, with the
// cameras docked beside the documents or above them.
TEST_F(HomeworkEndToEndTest, ABreaksCountdownKeepsClearOfAMaximisedHomeworksHeadBar)
{
    for (const int cameraArea : {1, 3}) {
        SCOPED_TRACE(cameraArea);
        saveSetting(cameraArea, true);
        ASSERT_TRUE(cameraArea == 1 ? enterWithDocuments() : bool(room = enterAgain()));
        documents = dynamic_cast<CoursewareDocuments *>(room->neighbours().documents.get());
        ASSERT_TRUE(documents);
        HomeworkVC *vc = openHomework(homeworkEntry(QStringLiteral("hwk-301"),
            QStringLiteral("before_class"), QStringLiteral("课前小测（未批改）")));
        ASSERT_TRUE(vc);
        QTest::mouseClick(vc->headBar()->scaleBtn(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return vc->scaleTemp(); })); // as the room gives it back
        ClassRestControl rest;
        rest.set_type(NOW_REST);
        rest.set_restendtime(QDateTime::currentMSecsSinceEpoch() + 60000);
        room->receiveClassRestCtrl(ZelRoomSocket::sharedSocket(), &rest);
        LiveRoomRestingView *countdown = room->uiManager()->restingView();
        ASSERT_TRUE(countdown->isVisible());

        QWidget *root = room->view();
        const QRect headBar(vc->headBar()->mapTo(root, QPoint(0, 0)), vc->headBar()->size());
        EXPECT_FALSE(countdown->geometry().intersects(headBar))
            << "countdown top " << countdown->geometry().top() << ", head bar " << headBar.top()
            << " to " << headBar.bottom();
        for (QWidget *button : {static_cast<QWidget *>(vc->headBar()->scaleBtn()),
                 static_cast<QWidget *>(vc->headBar()->closeBtn())}) {
            QWidget *onTop = root->childAt(button->mapTo(root, button->rect().center()));
            EXPECT_TRUE(onTop == button || button->isAncestorOf(onTop))
                << (onTop ? onTop->metaObject()->className() : "nothing");
        }
        rest.set_type(REST_END);
        room->receiveClassRestCtrl(ZelRoomSocket::sharedSocket(), &rest);
    }
}

// 下一页 pressed while the room is away is refused with a word: the window
// and the class stay on the page both show, nothing of it reaches the class
// after the reconnect, and the next 下一页 goes one page on for both.
TEST_F(HomeworkEndToEndTest, APageTurnPressedWhileTheRoomIsAwayIsRefusedNotReplayed)
{
    ASSERT_TRUE(enterWithDocuments());
    SignallingStudent student(studentLogin(QStringLiteral("hw-student")));
    const QString key = QStringLiteral("hwk-305");
    HomeworkStudent answering(student, key, 3, answersBase());
    ASSERT_TRUE(connectStudent(student));
    HomeworkVC *vc = openHomework(
        homeworkEntry(key, QStringLiteral("before_class"), QStringLiteral("课前小测（未批改）")));
    ASSERT_TRUE(vc);
    const QString page1 = "0@" + key + "#1";
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == page1; }));

    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    server().clearReceived();
    DJTipHUD::dismiss();
    QTest::mouseClick(vc->bottomBar()->nextPageBtn(), Qt::LeftButton);
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), roomAwayWord());
    EXPECT_EQ(vc->drawVc()->drawCid, page1);
    // So is a drag of the window: it stays where the class has it.
    const QRect placed = vc->view()->geometry();
    DJTipHUD::dismiss();
    mouseDrag(
        vc->view(), QPoint(vc->view()->width() / 2, 40), QPoint(vc->view()->width() / 2 + 70, 90));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), roomAwayWord());
    EXPECT_EQ(vc->view()->geometry(), placed);

    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered()); // counted from the clearing above
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sent<HomeworkControl>(2, HOMEWORK_CONTROL).isEmpty());
    for (const WindowControl &w : sent<WindowControl>(5, WINDOW_CONTROL))
        EXPECT_FALSE(w.has_x()) << w.wid();
    EXPECT_EQ(vc->view()->geometry(), placed);
    ASSERT_TRUE(handledSoFar());
    EXPECT_EQ(vc->drawVc()->drawCid, page1);

    // Back in the room, 下一页 turns one page for the window and the class.
    student.disconnectFromServer();
    ASSERT_TRUE(connectStudent(student));
    ASSERT_TRUE(waitUntil(
        [&] { return server().enteredMembers(classId).contains(QStringLiteral("hw-student")); }));
    QTest::mouseClick(vc->bottomBar()->nextPageBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + key + "#1"; }));
    int turns = 0;
    for (const HomeworkControl &c : sent<HomeworkControl>(2, HOMEWORK_CONTROL))
        turns += c.controltype() == HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE;
    EXPECT_EQ(turns, 1);
}
