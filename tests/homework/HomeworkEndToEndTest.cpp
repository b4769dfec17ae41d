#include "classroom-service/signalling/HomeworkStudent.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/model/DocuModel.h"
#include "homework/HomeworkModel.h"
#include "homework/HomeworkVC.h"
#include "homework/HomeworkWindows.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/model/LocalNotesDB.h"

#include "../classroom/ClassroomFixture.h"

#include <QLabel>
#include <QMouseEvent>

using namespace ProtoMsg;

namespace {

class HomeworkEndToEndTest : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        Courseware::install();
        Homework::install();
        Global::shared().permission = true;
    }
    void TearDown() override
    {
        ClassroomFixture::TearDown();
        ClassroomNeighbours::shared().homework = {};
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
    LiveRoomWC *wc = open();
    ASSERT_TRUE(wc);
    ASSERT_TRUE(entered());
    LiveRoomVC *room = wc->relateContentVC();
    auto *documents = dynamic_cast<CoursewareDocuments *>(room->neighbours().documents.get());
    ASSERT_TRUE(documents);

    SignallingStudent::Login login;
    login.uId = QStringLiteral("hw-student");
    login.memName = login.uId;
    login.classId = classId;
    SignallingStudent student(login);
    const QString key = QStringLiteral("hwk-301");
    HomeworkStudent answering(
        student, key, 3, stand.service().httpBase() + QStringLiteral("homework/answers/"));
    student.connectToServer(server().port());
    ASSERT_TRUE(waitUntil([&] { return student.hasEntered(); }));

    // Opening: a window control with the homework in status 2; no window
    // until the room sends it back.
    auto homework = std::make_shared<DocuModel>();
    homework->type = QStringLiteral(".hw");
    homework->homeworkType = QStringLiteral("before_class");
    homework->fileName = QStringLiteral("课前小测（未批改）");
    homework->fileID = key;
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
    ASSERT_TRUE(waitUntil([&] { return !vc->statusImgV()->pixmap().isNull(); }, 8000));

    // The teacher marks it wrong: the student answers with the marked page.
    vc->correctingBar()->wrongAction();
    ASSERT_TRUE(waitUntil([&] { return !vc->correctingBar()->wrongBtn()->isEnabled(); }));
    EXPECT_TRUE(vc->correctingBar()->rightBtn()->isHidden());

    // A stroke: to the page's correcting canvas.
    spinFor(600); // the page's repaint has run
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
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawView()->objectCount() > 0; }, 8000));
}
