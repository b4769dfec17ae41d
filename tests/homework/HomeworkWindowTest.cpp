#include "app/notices/DJTipHUD.h"
#include "core/Preferences.h"
#include "homework/HomeworkVC.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/PictureInsertion.h"
#include "whiteboard/model/LocalNotesDB.h"

#include "DrawnPng.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "core/DelayedCall.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

// A window 600 points wide alone on the screen, its messages kept here.
class HomeworkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HomeworkVC::transport().sendHomework = [this](const HomeworkControl &m) {
            sent.append(m);
            return connected;
        };
        HomeworkVC::transport().sendImage = [this](const CanvasImage &m) { images.append(m); };
        HomeworkVC::transport().connected = [this] { return connected; };
        vc.cid = QStringLiteral("hw9");
        vc.originRect = QRectF(0, 0, 600, 450);
        vc.view()->setWindowFrame(vc.originRect);
        vc.view()->show();
        DJTipHUD::setMillisecondsPerSecond(5);
    }
    void TearDown() override
    {
        HomeworkVC::resetTransport();
        LocalNotesDB::shared().clearAll();
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        LiveRoomVLayoutManager::shared().resetForTesting();
    }

    static HomeworkControl control(HomeworkControlType type, HomeworkStatus status,
        std::optional<HomeworkPageType> page, int current = 0)
    {
        HomeworkControl m;
        m.set_cid("hw9");
        m.set_type(HOMEWORK_TYPE_TEST_BEFORE_CLASS);
        m.set_controltype(type);
        m.set_status(status);
        if (page)
            m.set_pagetype(*page);
        m.set_current(current);
        m.set_total(5);
        HomeworkQuestion *q = m.mutable_question();
        q->set_subjectid("s-1");
        q->set_subjecttypeid(4);
        q->set_status(HOMEWORK_QUESTION_STATUS_CORRECTING);
        m.add_questionstatus(HOMEWORK_QUESTION_STATUS_RIGHT);
        m.add_questionstatus(HOMEWORK_QUESTION_STATUS_WRONG);
        m.set_teachercomment("写得好");
        return m;
    }

    // The room relays a message: the classroom sets the status, the window
    // applies it.
    void receive(const HomeworkControl &m)
    {
        vc.homeworkStatus = m.status();
        vc.handleHomeworkControl(m);
    }

    QString notice() const
    {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    }

    StandInTest stand;
    HomeworkVC vc;
    QList<HomeworkControl> sent;
    QList<CanvasImage> images;
    bool connected = true;
};

QString shownBars(HomeworkVC &vc)
{
    QStringList shown;
    auto add = [&](QWidget *w, const char *name) {
        if (!w->isHidden())
            shown << QString::fromLatin1(name);
    };
    add(vc.leftImportImgBar(), "import");
    add(vc.correctingBar(), "correcting");
    add(vc.commentBottomBar(), "comment");
    add(vc.bottomBar()->submitBtn(), "submit");
    add(vc.finalSheetV(), "sheet");
    add(vc.finalCorrectView(), "final");
    return shown.join(' ');
}

} // namespace

// Which bars and covers a page shows, by the homework's status and the
// page's type, and the canvas id the page leaves.
TEST_F(HomeworkWindowTest, BarsAndCanvasByStatusAndPageType)
{
    struct Row
    {
        HomeworkStatus status;
        std::optional<HomeworkPageType> page;
        const char *bars;
        const char *cid;
    };
    const Row rows[] = {
        // The opening carries no page: only the status's bars.
        {HOMEWORK_STATUS_DOING, std::nullopt, "import", "8000"},
        // Summaries keep the canvas id shown before.
        {HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_FINAL_CHECK, "sheet", "8000"},
        {HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, "import", "2@hw9#0"},
        {HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, "correcting submit",
            "2@hw9#1"},
        {HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_OVERVIEW, "sheet", "2@hw9#1"},
        {HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK, "comment final",
            "2@hw9#1"},
        {HOMEWORK_STATUS_CORRECTED, HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK, "final", "2@hw9#1"},
        {HOMEWORK_STATUS_CORRECTED, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, "correcting", "2@hw9#1"},
    };
    for (const Row &r : rows) {
        receive(control(HOMEWORK_CONTROL_TYPE_OPEN, r.status, r.page, 2));
        EXPECT_EQ(shownBars(vc), QString::fromLatin1(r.bars))
            << r.status << " " << r.page.value_or(HOMEWORK_PAGE_TYPE_INVAILD);
        EXPECT_EQ(vc.drawVc()->drawCid, QString::fromLatin1(r.cid));
    }
    EXPECT_EQ(vc.bottomBar()->pageCurrentLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(vc.bottomBar()->pageAllLabel()->text(), QStringLiteral("/5"));
    EXPECT_EQ(vc.currentPage, 2);
    EXPECT_EQ(vc.finalCorrectView()->textView()->toPlainText(), QStringLiteral("写得好"));
    EXPECT_TRUE(vc.finalCorrectView()->textView()->isReadOnly());
    receive(control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK));
    EXPECT_FALSE(vc.finalCorrectView()->textView()->isReadOnly());

    // The summary's grid from the message's states.
    receive(control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_OVERVIEW));
    EXPECT_EQ(vc.finalSheetV()->answerButtons().size(), 2);
    EXPECT_EQ(vc.finalSheetV()->totalNum, 4);

    // Another homework type is kept and otherwise ignored.
    HomeworkControl other = control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 4);
    other.set_type(HOMEWORK_TYPE_MAX);
    receive(other);
    EXPECT_EQ(vc.drawVc()->drawCid, QStringLiteral("2@hw9#1"));
    EXPECT_EQ(vc.bottomBar()->pageCurrentLabel()->text(), QStringLiteral("1")); // last page 0
    EXPECT_EQ(vc.currentHomeworkMsg->type(), HOMEWORK_TYPE_MAX);
}

// Opened with nothing to show (an opening no student has answered, a
// homework without pages): the window says so, shows none of the bars of
// the left (they share one place) and counts no page. The first page puts
// the words away and brings its own bars.
TEST_F(HomeworkWindowTest, AHomeworkWithNothingToShowSaysSo)
{
    const QString nothing = QStringLiteral("该作业没有可显示的页面");
    const auto says = [&](const QString &text) {
        for (QLabel *label : vc.view()->findChildren<QLabel *>())
            if (label->text() == text && label->isVisibleTo(vc.view()))
                return true;
        return false;
    };
    HomeworkControl opening;
    opening.set_cid("hw9");
    opening.set_type(HOMEWORK_TYPE_TEST_BEFORE_CLASS);
    opening.set_controltype(HOMEWORK_CONTROL_TYPE_OPEN);
    opening.set_status(HOMEWORK_STATUS_CORRECTING);
    receive(opening);
    EXPECT_TRUE(says(nothing));
    EXPECT_EQ(shownBars(vc), QString());
    EXPECT_EQ(vc.bottomBar()->pageCurrentLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(vc.bottomBar()->pageAllLabel()->text(), QStringLiteral("/0"));
    EXPECT_EQ(vc.drawVc()->drawCid, QStringLiteral("8000"));

    receive(control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING));
    EXPECT_FALSE(says(nothing));
    EXPECT_EQ(shownBars(vc), QStringLiteral("correcting submit"));
    EXPECT_EQ(vc.bottomBar()->pageCurrentLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(vc.bottomBar()->pageAllLabel()->text(), QStringLiteral("/5"));
    // What comes without a page later (the teacher's own controls, relayed
    // back) leaves the page on show and its count as they are.
    receive(opening);
    EXPECT_FALSE(says(nothing));
    EXPECT_EQ(vc.drawVc()->drawCid, QStringLiteral("0@hw9#1"));
    EXPECT_EQ(vc.bottomBar()->pageCurrentLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(vc.bottomBar()->pageAllLabel()->text(), QStringLiteral("/5"));
}

// A page's pictures: the rendered question, the student's answer with the
// verdict under it, the fallback for an unanswered question; a reply for a
// page no longer shown is dropped.
TEST_F(HomeworkWindowTest, PagePicturesFromTheRenderServiceAndTheAnswer)
{
    DrawingVC *canvas = vc.drawVc();
    receive(control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 1));
    ASSERT_TRUE(waitUntil([&] { return !canvas->imageView()->pixmap().isNull(); }));
    const auto renders = stand.http().requestsTo("/html2image/");
    ASSERT_EQ(renders.size(), 1);
    EXPECT_EQ(renders.first().json().value("pageId").toString(), QStringLiteral("1@hw9#0"));
    // A square picture in a 600 x 400 canvas: as tall as the picture.
    EXPECT_EQ(canvas->scrollBaseV()->height(), 600);
    EXPECT_EQ(canvas->imageView()->height(), 600);

    // A correcting page: the answer, then the verdict; the content is the
    // canvas plus the verdict whatever the answer's height.
    HomeworkControl correcting = control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE,
        HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, 2);
    correcting.mutable_question()->set_answerscreenshot(
        (stand.service().httpBase() + "homework/answers/hw9-3.png").toStdString());
    receive(correcting);
    ASSERT_TRUE(waitUntil([&] { return !vc.statusImgV()->pixmap().isNull(); }));
    EXPECT_EQ(canvas->imageView()->height(), 900); // 480 x 720 at 600
    EXPECT_EQ(canvas->scrollBaseV()->height(), canvas->height() + 200); // 480 x 160 at 600
    EXPECT_EQ(stand.http()
                  .requestsTo("/html2image/")
                  .last()
                  .json()
                  .value("params")
                  .toObject()
                  .value("result")
                  .toString(),
        QStringLiteral("wrong"));

    // An unanswered question: the notice and the question picture.
    DJTipHUD::dismiss();
    HomeworkControl blank = correcting;
    blank.set_current(3);
    blank.mutable_question()->set_answerscreenshot("abc");
    const int before = stand.http().requestsTo("/html2image/").size();
    receive(blank);
    EXPECT_EQ(notice(), QStringLiteral("该题没有作答"));
    EXPECT_TRUE(
        waitUntil([&] { return stand.http().requestsTo("/html2image/").size() == before + 1; }));
    EXPECT_TRUE(vc.statusImgV()->pixmap().isNull());

    // Addresses from peers: only the web is asked.
    HomeworkControl local = correcting;
    local.set_current(4);
    local.mutable_question()->set_answerscreenshot("file:///etc/passwd");
    receive(local);
    EXPECT_EQ(canvas->scrollBaseV()->height(), canvas->height());

    // A page turned before its picture came: the late picture never shows.
    stand.http().script("POST", "/html2image/", pngReply(QSize(100, 100), Qt::red, 300));
    receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_DOING,
        HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 0));
    const qint64 stale = canvas->imageView()->pixmap().cacheKey();
    receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_DOING,
        HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 1));
    ASSERT_TRUE(waitUntil([&] { return canvas->imageView()->pixmap().cacheKey() != stale; }));
    const qint64 second = canvas->imageView()->pixmap().cacheKey();
    ASSERT_TRUE(requestsAnswered()); // the late render too
    EXPECT_EQ(canvas->imageView()->pixmap().cacheKey(), second);
    EXPECT_EQ(canvas->drawCid, QStringLiteral("1@hw9#0"));
}

// What the teacher's actions send, and the notices of the comment actions:
// success only when a connected socket took the message.
TEST_F(HomeworkWindowTest, ActionsSendControlsAndNoticesTellTheTruth)
{
    vc.judgeQuestion(QStringLiteral("right"));
    vc.addSpaceForAnswer();
    EXPECT_TRUE(sent.isEmpty()); // no message, no question yet

    receive(control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, 1));
    vc.judgeQuestion(QStringLiteral("wrong"));
    vc.rightAnswerToggled(true);
    vc.addSpaceForAnswer();
    vc.nextPage();
    vc.turnToPage(3);
    vc.returnToHomework();
    vc.submitAllHomework();
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent.at(0).controltype(), HOMEWORK_CONTROL_TYPE_TEACHER_COMFIRM);
    EXPECT_EQ(sent.at(0).question().result(), "wrong");
    EXPECT_EQ(vc.currentHomeworkMsg->question().result(), "wrong");
    EXPECT_TRUE(sent.at(1).question().showrightanswer());
    EXPECT_EQ(sent.at(1).question().result(), "wrong"); // on the received question
    EXPECT_EQ(sent.at(2).question().answerzoneheight(), 8.333333f);
    EXPECT_EQ(sent.at(3).pagetype(), HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    EXPECT_EQ(sent.at(4).current(), 3);
    EXPECT_EQ(sent.at(5).controltype(), HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE);
    EXPECT_EQ(sent.at(6).controltype(), HOMEWORK_CONTROL_TYPE_STUDENT_FINAL_COMFIRM);

    struct Row
    {
        bool connected;
        std::function<void()> act;
        const char *notice;
        int sends;
    };
    vc.finalCorrectView()->textView()->setPlainText(QStringLiteral("继续努力"));
    const Row rows[] = {
        {true, [&] { vc.submitCorrectResult(); }, "批改成功", 1},
        {true, [&] { vc.saveComment(); }, "保存评论成功", 1},
        {false, [&] { vc.submitCorrectResult(); }, "网络不正常，请检查您的网络", 0},
        {false, [&] { vc.saveComment(); }, "网络不正常，请检查您的网络", 0},
    };
    for (const Row &r : rows) {
        sent.clear();
        connected = r.connected;
        DJTipHUD::dismiss();
        r.act();
        EXPECT_EQ(notice(), QString::fromUtf8(r.notice));
        ASSERT_EQ(sent.size(), r.sends);
        if (r.sends) {
            EXPECT_EQ(sent.first().teachercomment(), "继续努力");
        }
    }
}

// Received numbers that cannot be used change nothing; growth is capped.
TEST_F(HomeworkWindowTest, ReceivedNumbersAreChecked)
{
    LiveRoomVLayoutManager::shared().fullArea = QRectF(0, 0, 1280, 720);
    receive(control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, std::nullopt));
    const int base = vc.drawVc()->scrollBaseV()->height();

    HomeworkControl extend = control(HOMEWORK_CONTROL_TYPE_EXTEND_ANSWER_ZONE,
        HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING);
    for (const float bad : {float(NAN), -10.0f, float(INFINITY)}) {
        extend.mutable_question()->set_answerzoneheight(bad);
        receive(extend);
        EXPECT_EQ(vc.drawVc()->scrollBaseV()->height(), base) << bad;
    }
    extend.mutable_question()->set_answerzoneheight(8.333333f);
    receive(extend);
    EXPECT_EQ(vc.drawVc()->scrollBaseV()->height(), base + 50);
    extend.mutable_question()->set_answerzoneheight(1e9f);
    for (int i = 0; i < 20; ++i)
        receive(extend);
    EXPECT_LE(vc.drawVc()->scrollBaseV()->height(), 40000);

    HomeworkControl move
        = control(HOMEWORK_CONTROL_TYPE_MOVED, HOMEWORK_STATUS_DOING, std::nullopt);
    move.set_x(10);
    move.set_y(-5);
    receive(move);
    EXPECT_EQ(vc.view()->geometry(), QRect(128, 0, 600, 450));
    move.set_x(NAN);
    receive(move);
    EXPECT_EQ(vc.view()->geometry(), QRect(128, 0, 600, 450));

    HomeworkControl negative = control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, -1);
    negative.set_total(-3);
    const QString cid = vc.drawVc()->drawCid;
    receive(negative);
    EXPECT_EQ(vc.drawVc()->drawCid, cid);
    EXPECT_EQ(vc.totalPage, 0);
}

// A corrected page: uploaded from a file of its own, announced as type 19
// with the stored address; a reply that finds another page on screen, or a
// failed upload, announces nothing.
TEST_F(HomeworkWindowTest, CorrectedPageUploadsAndAnnouncesItsAddress)
{
    // A temporary folder of this test's own: other tests running beside it
    // make files of the same name pattern.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restoreTemp = qScopeGuard([&] {
        if (savedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    });
    // Notices stay up as long as they would for the teacher: a busy machine
    // may look only after a shortened one has gone. Each step clears what an
    // earlier one left, since a notice on screen holds back the next.
    DJTipHUD::setMillisecondsPerSecond(1000);
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    HomeworkControl page = control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, 1);
    receive(page);
    // A page goes once its own picture and marks are there.
    const auto pageReady = [&] {
        return vc.pagePictureShown()
            && DelayedCall::pendingCount(&vc, QStringLiteral("paintAllNotes")) == 0
            && !vc.drawVc()->drawView()->isPreparingTiles();
    };
    ASSERT_TRUE(waitUntil(pageReady));
    const QStringList before = QDir::temp().entryList({"taliro-homework-*"});
    DJTipHUD::dismiss();
    vc.submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty(); }));
    const HomeworkControl upload = sent.last();
    EXPECT_EQ(upload.controltype(), HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD);
    EXPECT_FALSE(upload.question().correctscreenshot().empty());
    EXPECT_EQ(upload.question().subjectid(), "s-1");
    EXPECT_TRUE(waitUntil([&] { return notice() == QStringLiteral("本页批改轨迹提交成功"); }))
        << notice().toStdString();
    const auto uploads = stand.http().requestsTo("/live/upload/imageUpload");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.first().body.contains("\x89PNG"));
    EXPECT_EQ(QDir::temp().entryList({"taliro-homework-*"}), before);

    // The page changes while the upload is under way.
    sent.clear();
    DJTipHUD::dismiss();
    StandInReply slow
        = StandInReply::json(QJsonObject {{"success", true}, {"data", "http://x/late.png"}});
    slow.delayMs = 300;
    stand.http().script("POST", "/live/upload/imageUpload*", slow);
    vc.submitPageCorrection();
    receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, 2));
    DJTipHUD::dismiss();
    // Named by its page: the next one shows.
    ASSERT_TRUE(waitUntil(
        [&] { return notice() == QStringLiteral("【第2页】页面已切换，本页批改轨迹未提交"); }));
    EXPECT_TRUE(sent.isEmpty());

    // Uploaded, but the room's socket is down: no success is claimed.
    stand.http().script("POST", "/live/upload/imageUpload*",
        StandInReply::json(QJsonObject {{"success", true}, {"data", "http://x/down.png"}}));
    receive(page);
    ASSERT_TRUE(waitUntil(pageReady));
    connected = false;
    DJTipHUD::dismiss();
    vc.submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("网络不正常，请检查您的网络"); }))
        << notice().toStdString();
    EXPECT_TRUE(sent.isEmpty());
    connected = true;

    // A failed upload says so.
    DJTipHUD::dismiss();
    stand.http().script("POST", "/live/upload/imageUpload*", StandInReply::failure("no"));
    vc.submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("图片上传失败"); }));
    EXPECT_TRUE(sent.isEmpty());
}

// Pictures the teacher imports: right under the page picture while there is
// room, the canvas grown by the shortfall otherwise; announced with the page
// and key only, in percent of the window's width.
TEST_F(HomeworkWindowTest, ImportedPicturesArePlacedAndAnnounced)
{
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    receive(control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 2));
    DrawingVC *canvas = vc.drawVc();
    ASSERT_TRUE(waitUntil([&] { return !canvas->imageView()->pixmap().isNull(); }));
    // The page's repaint has run.
    ASSERT_TRUE(waitUntil(
        [&] { return DelayedCall::pendingCount(&vc, QStringLiteral("paintAllNotes")) == 0; }));
    // A short page picture: room for a picture under it.
    canvas->setPageAspect(0.25);
    canvas->setContentHeight(canvas->height());
    const QString file = QDir::temp().filePath(QStringLiteral("homework-import-test.png"));
    QImage square(400, 100, QImage::Format_RGB32); // 200 x 50 on the canvas
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(file));
    DrawingView *view = canvas->drawView();
    auto first = PictureInsertion::makePicture(*view, square, file);
    vc.importPicture(first);
    const double k = view->scale();
    EXPECT_NEAR(first->frame.y() * k, canvas->imageView()->height(), 0.5);
    auto second = PictureInsertion::makePicture(*view, square, file);
    vc.importPicture(second);
    EXPECT_EQ(second->frame.topLeft(), first->frame.topLeft());
    ASSERT_TRUE(waitUntil([&] { return images.size() == 2; }));
    const CanvasImage &m = images.first();
    EXPECT_EQ(m.cid(), "2@hw9");
    EXPECT_FALSE(m.url().empty());
    EXPECT_NEAR(m.y(), first->frame.y() * k * 100 / 600, 0.01);
    EXPECT_NEAR(m.w(), first->frame.width() * k * 100 / 600, 0.01);

    // No room: the canvas grows by what is missing.
    const int height = canvas->scrollBaseV()->height();
    for (int i = 0; i < 6; ++i)
        vc.importPicture(PictureInsertion::makePicture(*view, square, file));
    EXPECT_GT(canvas->scrollBaseV()->height(), height);
    QFile::remove(file);
}

namespace {

// A correcting page whose answer the stand-in draws.
HomeworkControl answeredPage(StandInTest &stand, HomeworkControl m, int page, const char *subject)
{
    m.set_current(page);
    m.mutable_question()->set_subjectid(subject);
    m.mutable_question()->set_answerscreenshot(
        (stand.service().httpBase() + QStringLiteral("homework/answers/hw9-%1.png").arg(page))
            .toStdString());
    return m;
}

bool repaintsDone(HomeworkVC &vc)
{
    return DelayedCall::pendingCount(&vc, QStringLiteral("paintAllNotes")) == 0
        && !vc.drawVc()->drawView()->isPreparingTiles();
}

} // namespace

// Submitting right after a page turn: until the new page's own picture is
// there, the submit is refused with a word; nothing of the last page shows
// under the new page's id, and nothing is uploaded as it.
TEST_F(HomeworkWindowTest, ASubmitRightAfterAPageTurnWaitsForThatPagesPicture)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    DrawingVC *canvas = vc.drawVc();
    const HomeworkControl turn = control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE,
        HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    receive(answeredPage(stand, turn, 2, "s-3"));
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));

    // Page 4's answer is slow to come.
    stand.http().hold("GET", "/homework/answers/*");
    receive(answeredPage(stand, turn, 3, "s-4"));
    EXPECT_EQ(canvas->drawCid, QStringLiteral("3@hw9#1"));
    EXPECT_TRUE(canvas->imageView()->pixmap().isNull()); // not page 3's answer
    DJTipHUD::dismiss();
    vc.submitPageCorrection();
    EXPECT_EQ(notice(), QStringLiteral("本页图片尚未加载，请稍后提交"));
    EXPECT_TRUE(stand.http().requestsTo("/live/upload/imageUpload").isEmpty());

    // Once it came (and its marks), the page goes as its own.
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
    DJTipHUD::dismiss();
    vc.submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty(); }));
    EXPECT_EQ(sent.last().question().subjectid(), "s-4");
    EXPECT_TRUE(waitUntil([&] { return notice() == QStringLiteral("本页批改轨迹提交成功"); }))
        << notice().toStdString();
}

// The submit's notices wait their turn behind another action's outcome (a
// chat's "…待确认") rather than being dropped, and what the submit came to
// names its page once another page shows.
TEST_F(HomeworkWindowTest, TheSubmitsNoticesWaitTheirTurnAndNameTheirPage)
{
    DJTipHUD::setMillisecondsPerSecond(100);
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    const HomeworkControl turn = control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE,
        HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING);
    receive(answeredPage(stand, turn, 1, "s-2"));
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
    stand.http().hold("POST", "/live/upload/imageUpload*");
    QStringList seen;
    const auto record = [&] {
        const QString text = notice();
        if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
            seen << text;
    };
    const QString chat = QStringLiteral("消息已发出，结果待确认");
    const QString submitting = QStringLiteral("正在提交本页批改轨迹...");
    const QString other = QStringLiteral("删除结果待确认");
    const QString outcome = QStringLiteral("【第2页】页面已切换，本页批改轨迹未提交");
    DJTipHUD::showOutcome(chat, vc.view(), 6, {}, QStringLiteral("send:1"));
    vc.submitPageCorrection();
    ASSERT_TRUE(waitUntil([&] {
        record();
        return stand.http().heldCount() == 1 && seen.contains(submitting);
    })) << seen.join('|').toStdString();
    // Another page on show before the answer, another outcome on screen.
    receive(answeredPage(stand, turn, 2, "s-3"));
    DJTipHUD::showOutcome(other, vc.view(), 6, {}, QStringLiteral("delete:1"));
    stand.http().release();
    ASSERT_TRUE(waitUntil([&] {
        record();
        return seen.contains(outcome) && seen.contains(other);
    })) << seen.join('|').toStdString();
    EXPECT_EQ(seen.indexOf(chat), 0);
    EXPECT_LT(seen.indexOf(submitting), seen.indexOf(outcome));
    EXPECT_TRUE(sent.isEmpty());
}

// A page whose picture cannot be had says so, shows no other page's
// picture, takes no submit, and can be asked again.
TEST_F(HomeworkWindowTest, APageWhosePictureFailsSaysSoAndTriesAgain)
{
    DrawingVC *canvas = vc.drawVc();
    struct Row
    {
        const char *what;
        HomeworkControl page;
        QByteArray method;
        QString path;
        StandInReply reply;
    };
    StandInReply notPicture;
    notPicture.contentType = "image/png";
    notPicture.body = "not a picture";
    StandInReply serverError;
    serverError.status = 500;
    const HomeworkControl solving = control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE,
        HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 3);
    const HomeworkControl correcting = answeredPage(stand,
        control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_CORRECTING,
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING),
        3, "s-4");
    const Row rows[] = {
        {"render fails", solving, "POST", "/html2image/", serverError},
        {"render is no picture", solving, "POST", "/html2image/", notPicture},
        {"answer missing", correcting, "GET", "/homework/answers/*", StandInReply::failure("gone")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Another page on show first, with its picture.
        HomeworkControl before = r.page;
        before.set_current(1);
        before.mutable_question()->set_answerscreenshot("");
        receive(before);
        ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown(); }));
        DJTipHUD::dismiss();

        stand.http().script(r.method, r.path, r.reply);
        receive(r.page);
        ASSERT_TRUE(waitUntil([&] { return vc.retryButton() && vc.retryButton()->isVisible(); }));
        EXPECT_EQ(notice(), QStringLiteral("本页图片加载失败，请点击重新加载"));
        EXPECT_TRUE(canvas->imageView()->pixmap().isNull());
        DJTipHUD::dismiss();
        vc.submitPageCorrection();
        EXPECT_EQ(notice(), QStringLiteral("本页图片尚未加载，请稍后提交"));

        // Asked again, the service answering now.
        vc.retryButton()->click();
        ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown(); }));
        EXPECT_FALSE(vc.retryButton()->isVisible());
        EXPECT_FALSE(canvas->imageView()->pixmap().isNull());
        stand.http().clearScripts();
    }
}

// A submit pressed while the service is paused is told at once, then what
// came of it once the service answers.
TEST_F(HomeworkWindowTest, ASubmitInAPauseIsToldThenItsOutcome)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    receive(answeredPage(stand,
        control(HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_CORRECTING,
            HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING),
        1, "s-2"));
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
    DJTipHUD::dismiss();
    stand.http().hold("POST", "/live/upload/imageUpload*");
    vc.submitPageCorrection();
    EXPECT_EQ(notice(), QStringLiteral("正在提交本页批改轨迹..."));
    ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
    stand.http().release();
    EXPECT_TRUE(waitUntil([&] { return notice() == QStringLiteral("本页批改轨迹提交成功"); }))
        << notice().toStdString();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().controltype(), HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD);
}

// A control without a page number is about the question page on show when
// it carries that question, else about no page: it never shows page 1,
// never becomes the question the next verdict is written into, and never
// reloads a question over a summary.
TEST_F(HomeworkWindowTest, ControlsWithoutAPageNumberOnlyTouchThePageOnShow)
{
    const auto pageless = [&](HomeworkControlType type, HomeworkStatus status,
                              HomeworkPageType pageType, const char *subject) {
        HomeworkControl m = control(type, status, pageType);
        m.clear_current();
        m.mutable_question()->set_subjectid(subject);
        return m;
    };
    // A student's choice, on the page on show (page 3) or about another
    // question.
    receive(control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 2));
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown(); }));
    const int renders = stand.http().requestsTo("/html2image/").size();
    receive(pageless(HOMEWORK_CONTROL_TYPE_STUDENT_CHOISE, HOMEWORK_STATUS_DOING,
        HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, "s-other"));
    EXPECT_EQ(vc.drawVc()->drawCid, QStringLiteral("2@hw9#0"));
    EXPECT_EQ(vc.currentPage, 2);
    EXPECT_EQ(stand.http().requestsTo("/html2image/").size(), renders);
    receive(pageless(HOMEWORK_CONTROL_TYPE_STUDENT_CHOISE, HOMEWORK_STATUS_DOING,
        HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, "s-1"));
    EXPECT_EQ(vc.drawVc()->drawCid, QStringLiteral("2@hw9#0"));
    ASSERT_TRUE(
        waitUntil([&] { return stand.http().requestsTo("/html2image/").size() == renders + 1; }));
    EXPECT_EQ(stand.http().requestsTo("/html2image/").last().json().value("pageId").toString(),
        QStringLiteral("2@hw9#0"));

    // An echo about another question, then the teacher's verdict: on the
    // question on show.
    receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, 2));
    receive(pageless(HOMEWORK_CONTROL_TYPE_TEACHER_COMFIRM, HOMEWORK_STATUS_CORRECTING,
        HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, "s-other"));
    sent.clear();
    vc.judgeQuestion(QStringLiteral("right"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().question().subjectid(), "s-1");
    EXPECT_EQ(sent.first().question().result(), "right");

    // Over a summary and a final check, page-less reloads of the last
    // question change nothing.
    struct Row
    {
        HomeworkPageType cover;
        QWidget *shown;
    };
    const Row rows[] = {
        {HOMEWORK_PAGE_TYPE_TEACHER_OVERVIEW, vc.finalSheetV()},
        {HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK, vc.finalCorrectView()},
    };
    for (const Row &r : rows) {
        receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_CORRECTING, r.cover));
        ASSERT_TRUE(r.shown->isVisible()) << r.cover;
        for (const auto type :
            {HOMEWORK_CONTROL_TYPE_SHOW_ANALYSE, HOMEWORK_CONTROL_TYPE_SHOW_RIGHT_ANSWER,
                HOMEWORK_CONTROL_TYPE_TEACHER_WRITING_UPLOAD,
                HOMEWORK_CONTROL_TYPE_STUDENT_CHOISE}) {
            receive(pageless(
                type, HOMEWORK_STATUS_CORRECTING, HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING, "s-1"));
            EXPECT_TRUE(r.shown->isVisible()) << r.cover << " " << type;
        }
    }
}

// A picture imported on a page whose upload answers after a repaint of that
// page (a student's answer reloading it) is put back and announced; one the
// teacher deleted before the repaint stays deleted and is never sent; after
// a page turn it is taken off and told.
TEST_F(HomeworkWindowTest, AnImportedPictureOutlivesARepaintOfItsPageButNotATurn)
{
    // The lost picture's word stays up as long as it would for the teacher:
    // shortened, it can come and go within one pass of a loaded machine's
    // event loop, before the test looks.
    DJTipHUD::setMillisecondsPerSecond(1000);
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    receive(control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 2));
    DrawingVC *canvas = vc.drawVc();
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
    QImage square(400, 100, QImage::Format_RGB32);
    square.fill(Qt::blue);
    DrawingView *view = canvas->drawView();
    enum class Meanwhile { repainted, deletedThenRepainted, turned, turnedThenFailed };
    int shownPage = 2;
    for (const Meanwhile meanwhile : {Meanwhile::repainted, Meanwhile::deletedThenRepainted,
             Meanwhile::turned, Meanwhile::turnedThenFailed}) {
        SCOPED_TRACE(int(meanwhile));
        const bool turned
            = meanwhile == Meanwhile::turned || meanwhile == Meanwhile::turnedThenFailed;
        // What the teacher calls the page it was imported on.
        const QString page = QStringLiteral("【第%1页】").arg(shownPage + 1);
        const QString file = QDir::temp().filePath(
            QStringLiteral("homework-repaint-test-%1.png").arg(QCoreApplication::applicationPid()));
        ASSERT_TRUE(square.save(file));
        images.clear();
        DJTipHUD::dismiss();
        stand.http().hold("POST", "/live/upload/imageUpload*");
        auto picture = PictureInsertion::makePicture(*view, square, file);
        vc.importPicture(picture);
        ASSERT_TRUE(waitUntil([&] { return stand.http().heldCount() == 1; }));
        switch (meanwhile) {
        case Meanwhile::turned:
        case Meanwhile::turnedThenFailed:
            receive(control(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE, HOMEWORK_STATUS_DOING,
                HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, ++shownPage));
            ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
            // The new page's own notice may still show when the upload
            // answers: the lost picture is told over it.
            DJTipHUD::showStatus(QStringLiteral("加载中"), vc.view(), 6);
            break;
        case Meanwhile::deletedThenRepainted:
            view->clearSelection();
            view->setItemSelected(*picture, true);
            view->deleteSelectedLayers();
            vc.schedulePaintAllNotes();
            break;
        case Meanwhile::repainted:
            vc.schedulePaintAllNotes();
            break;
        }
        EXPECT_FALSE(picture->onCanvas());
        if (meanwhile == Meanwhile::turnedThenFailed)
            stand.http().script("POST", "/live/upload/imageUpload*", StandInReply::failure("no"));
        stand.http().release();
        if (turned) {
            // Named by its page: another shows.
            const QString told = page
                + (meanwhile == Meanwhile::turned ? QStringLiteral("页面已切换，图片未发送")
                                                  : QStringLiteral("图片上传失败"));
            ASSERT_TRUE(waitUntil([&] { return notice() == told; })) << notice().toStdString();
            EXPECT_TRUE(images.isEmpty());
        } else if (meanwhile == Meanwhile::repainted) {
            ASSERT_TRUE(waitUntil([&] { return images.size() == 1; }));
            EXPECT_EQ(images.first().cid(), "2@hw9");
            EXPECT_TRUE(picture->onCanvas());
        } else {
            ASSERT_TRUE(waitUntil([&] {
                return stand.http().heldCount() == 0
                    && picture->upload == LocalImgView::Upload::none && repaintsDone(vc);
            }));
            EXPECT_TRUE(images.isEmpty());
            EXPECT_FALSE(picture->onCanvas());
            EXPECT_EQ(view->localImgArr.first(picture->lid), nullptr);
        }
        QFile::remove(file);
    }
}

// A picture imported on a page and announced is kept with the page's other
// notes: the page's next repaint (the window maximised, a student's answer
// reloading it) draws it again where it was, with its picture even while
// the service does not answer.
TEST_F(HomeworkWindowTest, AnImportedPictureStaysThroughItsPagesNextRepaint)
{
    Preferences::shared().setValue(QStringLiteral("t-1"), PrefKeys::userId);
    receive(control(
        HOMEWORK_CONTROL_TYPE_OPEN, HOMEWORK_STATUS_DOING, HOMEWORK_PAGE_TYPE_STUDENT_SOLVING, 2));
    DrawingVC *canvas = vc.drawVc();
    ASSERT_TRUE(waitUntil([&] { return vc.pagePictureShown() && repaintsDone(vc); }));
    const QString file = QDir::temp().filePath(
        QStringLiteral("homework-kept-test-%1.png").arg(QCoreApplication::applicationPid()));
    QImage square(400, 100, QImage::Format_RGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(file));
    DrawingView *view = canvas->drawView();
    auto picture = PictureInsertion::makePicture(*view, square, file);
    vc.importPicture(picture);
    ASSERT_TRUE(waitUntil([&] { return images.size() == 1; }));
    const QString lid = picture->lid;
    const QRectF frame = picture->frame;

    // The service stalls as the page repaints: the picture still shows.
    stand.http().hold("GET", "/files/*");
    vc.schedulePaintAllNotes();
    ASSERT_TRUE(waitUntil([&] { return repaintsDone(vc); }));
    const auto again = view->localImgArr.first(lid);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->onCanvas());
    EXPECT_TRUE(waitUntil([&] { return !again->image.isNull(); }));
    stand.http().release();
    EXPECT_NEAR(again->frame.x(), frame.x(), 0.01);
    EXPECT_NEAR(again->frame.y(), frame.y(), 0.01);
    EXPECT_NEAR(again->frame.width(), frame.width(), 0.01);
    EXPECT_EQ(again->remoteUrl.toStdString(), images.first().url());

    // Deleted by the teacher, it stays out of the next repaint too.
    view->clearSelection();
    view->setItemSelected(*again, true);
    view->deleteSelectedLayers();
    vc.schedulePaintAllNotes();
    ASSERT_TRUE(waitUntil([&] { return repaintsDone(vc); }));
    EXPECT_EQ(view->localImgArr.first(lid), nullptr);
    QFile::remove(file);
}
