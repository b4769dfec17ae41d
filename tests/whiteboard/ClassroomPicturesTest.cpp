// Pictures the teacher puts on the main board of an entered classroom: placed
// below each other, uploaded to the stand-in, announced to a student in
// percent of the board's width, and found at the same place after the
// history replay; cancelled captures and failed uploads send nothing.
#include "ClassroomBoardFixture.h"

#include "DrawnPng.h"
#include "FakeSnipSources.h"
#include "PoolGate.h"
#include "StudentRoundTrip.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJTipHUD.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "media/BaseWindowView.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LeftToolView.h"
#include "screenshot/SnipManager.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/PictureInsertion.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

namespace {

class ClassroomPicturesTest : public ClassroomBoardFixture
{
protected:
    void SetUp() override
    {
        ClassroomBoardFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        PictureInsertion::Hooks hooks;
        hooks.chooseFiles = [this](QWidget *) { return chosen; };
        hooks.canRecord = [] { return true; };
        PictureInsertion::setHooks(hooks);
        SnipManager::sharedInstance()->setSources(
            std::make_unique<FakeWindowListSource>(QList<SnipWindowInfo>()),
            std::make_unique<FakeStillSource>());
        Global::shared().shotInClassRoom = true;
    }
    void TearDown() override
    {
        SnipManager::sharedInstance()->endCapture(QImage());
        EXPECT_TRUE(waitForQueuedWork());
        SnipManager::sharedInstance()->setSources(nullptr, nullptr);
        PictureInsertion::setHooks({});
        DJTipHUD::dismiss();
        student.reset();
        ClassroomBoardFixture::TearDown();
    }

    void enterWithStudent()
    {
        ASSERT_NO_FATAL_FAILURE(enterWithBoard());
        student = std::make_unique<SignallingStudent>(studentLogin(QStringLiteral("pic-student")));
        ASSERT_TRUE(connectStudent(*student));
    }
    // The room's connection lost and made again: the mask says so, then the
    // room is entered a second time.
    void rejoin()
    {
        const quint16 port = server().port();
        server().close();
        ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
        ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
        ASSERT_TRUE(entered(2));
    }
    DrawingView &canvas() { return *board->drawVc()->drawView(); }
    QString file(const QString &name, QSize size)
    {
        const QString path = dir.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path)); // in the format its name says
        return path;
    }
    QList<ProtoMsg::CanvasImage> announced() const
    {
        return student->messages<ProtoMsg::CanvasImage>(2, 3500);
    }
    static QString notice()
    {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    }
    QRectF points(const LocalImgView &p)
    {
        const double k = canvas().scale();
        return QRectF(p.frame.topLeft() * k, p.frame.size() * k);
    }

    QTemporaryDir dir;
    QStringList chosen;
    std::unique_ptr<SignallingStudent> student;
};

} // namespace

TEST_F(ClassroomPicturesTest, ImportedPicturesStackAndReachTheStudentInPercentOfTheBoardWidth)
{
    enterWithStudent();
    LeftToolView *tools = vc->leftToolView();
    tools->buttonWithTag(int(LeftToolType::drawing))->click();
    ASSERT_NE(vc->leftToolIndex, 0);

    chosen = {file(QStringLiteral("first.png"), QSize(300, 150))};
    tools->importImageAction(); // the tool bar's import button
    chosen = {file(QStringLiteral("second.PNG"), QSize(100, 100))};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 2; }));

    ASSERT_EQ(canvas().localImgArr.size(), 2);
    std::vector<std::shared_ptr<LocalImgView>> pictures(
        canvas().localImgArr.begin(), canvas().localImgArr.end());
    const QRectF first = points(*pictures[0]);
    const QRectF second = points(*pictures[1]);
    const double W = canvas().width();
    const QPointF origin = LiveRoomVLayoutManager::shared().pureBlackBoardOrigin;
    EXPECT_NEAR(first.x(), origin.x(), 1e-6);
    EXPECT_NEAR(first.y(), origin.y(), 1e-6); // the origin on an empty board
    EXPECT_NEAR(first.width(), W / 3, 1e-6);
    EXPECT_NEAR(second.y(), first.bottom() + origin.y(), 1e-6); // right below, offset again
    EXPECT_NEAR(second.width(), second.height(), 1e-6);
    EXPECT_EQ(vc->leftToolIndex, 0); // the selection tool, to move them
    EXPECT_EQ(canvas().tempAllLayerArr().size(), 2);

    const double D = canvas().width();
    const QList<ProtoMsg::CanvasImage> sent = announced();
    for (int i = 0; i < 2; ++i) {
        const LocalImgView &p = *pictures[size_t(i)];
        // The two uploads answer in either order: each picture is told in
        // its own message, found by its id.
        const auto told
            = std::find_if(sent.begin(), sent.end(), [&](const ProtoMsg::CanvasImage &m) {
                  return QString::fromStdString(m.lid()) == p.lid;
              });
        ASSERT_NE(told, sent.end()) << p.lid.toStdString();
        const ProtoMsg::CanvasImage &m = *told;
        const QRectF f = points(p);
        EXPECT_EQ(m.cid(), "5000");
        EXPECT_EQ(QString::fromStdString(m.url()), p.remoteUrl);
        EXPECT_TRUE(p.remoteUrl.startsWith(QStringLiteral("http")));
        EXPECT_NEAR(m.x(), f.x() * 100 / D, 1e-3);
        EXPECT_NEAR(m.y(), f.y() * 100 / D, 1e-3);
        EXPECT_NEAR(m.w(), f.width() * 100 / D, 1e-3);
        EXPECT_NEAR(m.h(), f.height() * 100 / D, 1e-3); // of the width too
        bool ok = false;
        const double lid = p.lid.toDouble(&ok);
        EXPECT_TRUE(ok);
        EXPECT_GE(m.z(), qint64(std::floor(lid)));
    }
    EXPECT_NE(sent[0].lid(), sent[1].lid());

    // The uploads were the teacher's, named by the teacher tile's id.
    const auto uploads
        = stand.service().http().requestsTo(QStringLiteral("/live/upload/imageUpload"));
    ASSERT_EQ(uploads.size(), 2);
    CameraIconView *teacher = vc->teacherIcon();
    const QString expected = teacher && teacher->uid ? *teacher->uid : QStringLiteral("0");
    EXPECT_EQ(uploads[0].query().queryItemValue(QStringLiteral("userId")), expected);
}

TEST_F(ClassroomPicturesTest, ScreenshotsArePlacedOnlyWhenTakenAndUploadsThatFailAreNotSent)
{
    enterWithStudent();
    SnipManager *snip = SnipManager::sharedInstance();
    QImage shot(120, 60, QImage::Format_RGB32);
    shot.fill(Qt::yellow);

    // Cancelled: a notice, nothing placed or sent.
    vc->screenshotToBoard();
    ASSERT_TRUE(snip->isWorking());
    snip->endCapture(QImage());
    EXPECT_EQ(notice(), QStringLiteral("截图为空"));
    DJTipHUD::dismiss();
    EXPECT_EQ(canvas().localImgArr.size(), 0);

    // The tool bar's button: placed, undoable, sent.
    vc->leftToolView()->screenShotAction();
    ASSERT_TRUE(snip->isWorking());
    snip->endCapture(shot);
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    EXPECT_EQ(canvas().tempAllLayerArr().size(), 1);

    // The board's screenshot key: placed and sent, outside the undo history.
    ASSERT_TRUE(canvas().snipDelegate);
    canvas().snipDelegate();
    ASSERT_TRUE(snip->isWorking());
    snip->endCapture(shot);
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 2; }));
    EXPECT_EQ(canvas().localImgArr.size(), 2);
    EXPECT_EQ(canvas().tempAllLayerArr().size(), 1);

    // A refused upload: the picture stays on the teacher's board, a notice,
    // nothing announced.
    stand.service().http().script(
        "POST", QStringLiteral("/live/upload/imageUpload"), StandInReply::failure("full"));
    chosen = {file(QStringLiteral("third.jpg"), QSize(50, 40))};
    vc->importBoardImage();
    EXPECT_TRUE(waitUntil([&] { return notice() == QStringLiteral("图片上传失败"); }));
    EXPECT_EQ(canvas().localImgArr.size(), 3);
    ASSERT_TRUE(sentSoFar() && reachedStudent(server(), classId, *student));
    EXPECT_EQ(announced().size(), 2);
}

// The board is narrower than the classroom less a tile (by about a tenth on
// a wide screen): a picture announced in percent of anything but the board's
// own width lands elsewhere on a student's board of another width, and on
// the teacher's own board once the history is replayed.
TEST_F(ClassroomPicturesTest, APictureKeepsItsPlaceOnAStudentsBoardAndAfterTheHistoryReplay)
{
    enterWithStudent();
    ASSERT_NE(canvas().width(), vc->view()->width() - Global::shared().iconWidth);
    chosen = {file(QStringLiteral("wide.png"), QSize(400, 100))};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    const std::shared_ptr<LocalImgView> placed = *canvas().localImgArr.begin();
    const QRectF shown = points(*placed);
    const double W = canvas().width();

    // A student's board of another width shows it at the same share of its
    // width, on both axes.
    const ProtoMsg::CanvasImage m = announced().first();
    DrawingView other;
    other.resize(int(W * 0.7), int(W * 0.7) * 50);
    auto seen = other.addPicture(QString::fromStdString(m.lid()), QString::fromStdString(m.url()),
        QRectF(m.x(), m.y(), m.w(), m.h()), double(m.z()));
    const double k = other.scale();
    const QRectF there(seen->frame.topLeft() * k, seen->frame.size() * k);
    const double w2 = other.width();
    EXPECT_NEAR(there.x() / w2, shown.x() / W, 1e-5);
    EXPECT_NEAR(there.y() / w2, shown.y() / W, 1e-5);
    EXPECT_NEAR(there.width() / w2, shown.width() / W, 1e-5);
    EXPECT_NEAR(there.height() / w2, shown.height() / W, 1e-5);

    // A cut connection: the board is drawn again from the history, and the
    // picture comes back where the teacher put it.
    ASSERT_NO_FATAL_FAILURE(rejoin());
    ASSERT_TRUE(waitUntil([&] {
        const auto again = canvas().localImgArr.first(placed->lid);
        return again && again != placed && again->onCanvas();
    }));
    const auto again = canvas().localImgArr.first(placed->lid);
    EXPECT_EQ(canvas().localImgArr.size(), 1);
    const QRectF replayed = points(*again);
    EXPECT_NEAR(replayed.x(), shown.x(), 1e-3);
    EXPECT_NEAR(replayed.y(), shown.y(), 1e-3);
    EXPECT_NEAR(replayed.width(), shown.width(), 1e-3);
    EXPECT_NEAR(replayed.height(), shown.height(), 1e-3);
}

// A picture from a file is on the board before the service holds it: a copy
// of it pasted meanwhile says why it is not there yet, and the same copy
// pastes it, with its address, once the upload has answered; one whose
// upload failed says so.
TEST_F(ClassroomPicturesTest, AnImportedPicturePastedBeforeItsUploadAnsweredIsToldThenPasted)
{
    enterWithStudent();
    DrawingVC *drawing = board->drawVc();
    chosen = {file(QStringLiteral("first.png"), QSize(300, 150))};
    // Its upload waits until the paste was tried.
    const QString upload = QStringLiteral("/live/upload/imageUpload");
    stand.service().http().hold("POST", upload);
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return stand.service().http().heldCount() == 1; }));
    ASSERT_EQ(canvas().localImgArr.size(), 1);
    drawing->drawingMenuActions(1000);
    canvas().copySelectedLayers();
    canvas().pasteLayers();
    EXPECT_EQ(notice(), QStringLiteral("图片上传中，请稍后粘贴"));
    EXPECT_EQ(canvas().localImgArr.size(), 1);
    DJTipHUD::dismiss();

    stand.service().http().release();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    const QString url = (*canvas().localImgArr.begin())->remoteUrl;
    canvas().pasteLayers();
    EXPECT_EQ(notice(), QString());
    EXPECT_EQ(canvas().localImgArr.size(), 2);
    ASSERT_TRUE(waitUntil(
        [&] { return student->messages<ProtoMsg::CanvasMsgAmountCopyed>(2, 9202).size() == 1; }));
    const auto copied = student->messages<ProtoMsg::CanvasMsgAmountCopyed>(2, 9202).first();
    ASSERT_EQ(copied.singlemsg_size(), 1);
    EXPECT_EQ(QString::fromStdString(copied.singlemsg(0).imagemsg().url()), url);

    // A refused upload: the paste names the failure and pastes the others.
    stand.service().http().script(
        "POST", QStringLiteral("/live/upload/imageUpload"), StandInReply::failure("full"));
    chosen = {file(QStringLiteral("second.png"), QSize(50, 40))};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return notice() == QStringLiteral("图片上传失败"); }));
    DJTipHUD::dismiss();
    drawing->drawingMenuActions(1000);
    canvas().copySelectedLayers();
    canvas().pasteLayers();
    EXPECT_EQ(notice(), QStringLiteral("图片上传失败"));
    EXPECT_EQ(canvas().localImgArr.size(), 3 + 2);
}

// A chosen file is read away from the main thread: the classroom goes on
// meanwhile, the picture is placed and uploaded once read, and one read for
// a board cleared since (the history drawn again) is neither placed nor
// uploaded.
TEST_F(ClassroomPicturesTest, AChosenFileIsReadAwayFromTheMainThreadForTheBoardAsItWas)
{
    enterWithStudent();
    const QString upload = QStringLiteral("/live/upload/imageUpload");
    chosen = {file(QStringLiteral("first.png"), QSize(300, 150))};
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        vc->importBoardImage();
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(canvas().objectCount(), 0);
        EXPECT_TRUE(stand.service().http().requestsTo(upload).isEmpty());
    }
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    EXPECT_EQ(canvas().localImgArr.size(), 1);

    chosen = {file(QStringLiteral("second.png"), QSize(100, 100))};
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        vc->importBoardImage();
        canvas().leavePage();
    }
    PictureDecoder::pool(PictureDecoder::Reader::board).waitForDone();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(canvas().objectCount(), 0);
    ASSERT_TRUE(sentSoFar() && reachedStudent(server(), classId, *student));
    EXPECT_EQ(stand.service().http().requestsTo(upload).size(), 1);
    EXPECT_EQ(announced().size(), 1);
}

// Two screenshots in a row write the one snip file in turn: each picture is
// still its own when uploaded, for the students and for the teacher's board
// drawn again from the room's history after a rejoin.
TEST_F(ClassroomPicturesTest, TwoScreenshotsInARowKeepTheirOwnPicturesAfterARejoin)
{
    enterWithStudent();
    SnipManager *snip = SnipManager::sharedInstance();
    QImage title(120, 60, QImage::Format_RGB32);
    title.fill(Qt::yellow);
    QImage stroke(80, 80, QImage::Format_RGB32);
    stroke.fill(Qt::red);
    {
        // Both captures end before the first one's picture is placed.
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        vc->screenshotToBoard();
        ASSERT_TRUE(snip->isWorking());
        snip->endCapture(title);
        vc->screenshotToBoard();
        ASSERT_TRUE(snip->isWorking());
        snip->endCapture(stroke);
    }
    PictureDecoder::pool(PictureDecoder::Reader::board).waitForDone();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 2; }));

    const QList<ProtoMsg::CanvasImage> sent = announced();
    EXPECT_NE(sent[0].url(), sent[1].url());
    const auto uploaded = [&](int i) {
        const QByteArray body = stand.service()
                                    .http()
                                    .requestsTo(QStringLiteral("/live/upload/imageUpload"))
                                    .at(i)
                                    .body;
        return QImage::fromData(body.mid(body.indexOf("\x89PNG")), "PNG");
    };
    EXPECT_EQ(uploaded(0).size(), title.size());
    EXPECT_EQ(uploaded(0).pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(uploaded(1).size(), stroke.size());
    EXPECT_EQ(uploaded(1).pixelColor(5, 5), QColor(Qt::red));

    // Rejoined: the board drawn again from the history shows each picture.
    const QString first = QString::fromStdString(sent[0].lid());
    const QString second = QString::fromStdString(sent[1].lid());
    // Held, so that no picture made later takes their place in memory.
    const auto before
        = std::make_pair(canvas().localImgArr.first(first), canvas().localImgArr.first(second));
    ASSERT_NO_FATAL_FAILURE(rejoin());
    // The pictures the history made (not those placed before), once loaded.
    const auto shown = [&](const QString &lid) {
        const auto p = canvas().localImgArr.first(lid);
        const bool replayed = p && p != before.first && p != before.second;
        return replayed && p->onCanvas() ? p->image : QImage();
    };
    ASSERT_TRUE(waitUntil([&] { return !shown(first).isNull() && !shown(second).isNull(); }));
    EXPECT_EQ(shown(first).pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(shown(second).pixelColor(5, 5), QColor(Qt::red));
}

// A large photo (16 bits a channel, 5000 × 3500) chosen for the board: what
// is uploaded is what the board shows, so the board drawn again from the
// room's history after a rejoin loads it back, and no copy is left behind.
TEST_F(ClassroomPicturesTest, ALargePhotoInsertedComesBackAfterARejoin)
{
    enterWithStudent();
    const QString path = dir.filePath(QStringLiteral("large.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(deepPhotoPng());
    }
    chosen = {path};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    const std::shared_ptr<LocalImgView> placed = *canvas().localImgArr.begin();
    EXPECT_FALSE(QFile::exists(placed->fielUrl)); // the upload's copy, gone
    const QByteArray body
        = stand.service().http().requestsTo(QStringLiteral("/live/upload/imageUpload")).last().body;
    const QImage uploaded = QImage::fromData(body.mid(body.indexOf("\x89PNG")), "PNG");
    EXPECT_EQ(uploaded.size(), QSize(DrawingView::kMaxPictureSide, 2867));

    ASSERT_NO_FATAL_FAILURE(rejoin());
    const auto shown = [&] {
        const auto p = canvas().localImgArr.first(placed->lid);
        return p && p != placed && p->onCanvas() ? p->image : QImage();
    };
    ASSERT_TRUE(waitUntil([&] { return !shown().isNull(); }));
    EXPECT_EQ(shown().pixelColor(100, 100), QColor(30, 140, 220));
}

// Pictures stack below each other from the top of what shows: one placed
// below what shows is brought into view, where it was placed.
TEST_F(ClassroomPicturesTest, PicturesPlacedBelowWhatShowsAreBroughtIntoView)
{
    enterWithStudent();
    QScrollArea *area = board->drawVc()->scrollView();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        chosen = {file(QStringLiteral("tall%1.png").arg(i), QSize(200, 400))};
        vc->importBoardImage();
        ASSERT_TRUE(waitUntil([&] { return announced().size() == i + 1; }));
        std::shared_ptr<LocalImgView> lowest;
        for (const auto &p : canvas().localImgArr) {
            if (!lowest || p->frame.y() > lowest->frame.y())
                lowest = p;
        }
        ASSERT_NE(lowest, nullptr);
        const QRectF f = points(*lowest);
        const int top = area->verticalScrollBar()->value();
        EXPECT_GE(f.top(), top - 1);
        EXPECT_LT(f.top(), top + area->viewport()->height());
    }
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

// A document over the board hides where a picture lands: the picture keeps
// its place on the board, and the teacher is told where it went. A window
// that leaves some of it in sight, or none at all, says nothing.
TEST_F(ClassroomPicturesTest, APicturePlacedUnderADocumentIsToldWhereItWent)
{
    enterWithStudent();
    const QString told = QStringLiteral("图片已放到白板上，被上层窗口遮住");
    SnipManager *snip = SnipManager::sharedInstance();
    QImage shot(120, 60, QImage::Format_RGB32);
    shot.fill(Qt::yellow);
    QWidget *base = vc->liveRoomBaseV();
    ASSERT_TRUE(base->isVisible());

    struct Row
    {
        const char *name;
        bool document;
        bool maximised; // over the whole board, or over a corner only
        bool screenshot; // else a chosen file
        bool toldExpected;
    };
    const Row rows[] = {
        {"no document", false, false, true, false},
        {"a small document in a corner", true, false, true, false},
        {"a maximised document, screenshot", true, true, true, true},
        {"a maximised document, chosen file", true, true, false, true},
    };
    int placed = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DJTipHUD::dismiss();
        auto *document = new BaseWindowView(base);
        document->winType = BaseWindowViewType::pdf_w;
        document->setAutoFillBackground(true);
        document->setGeometry(row.maximised
                ? base->rect()
                : QRect(base->width() - 120, base->height() - 90, 120, 90));
        document->setVisible(row.document);
        document->raise();

        if (row.screenshot) {
            vc->screenshotToBoard();
            ASSERT_TRUE(snip->isWorking());
            snip->endCapture(shot);
        } else {
            chosen = {file(QStringLiteral("under%1.png").arg(placed), QSize(200, 100))};
            vc->importBoardImage();
        }
        ++placed;
        // Placed where the board places it, whatever covers it, and sent.
        ASSERT_TRUE(waitUntil([&] { return canvas().localImgArr.size() == size_t(placed); }));
        if (row.toldExpected)
            EXPECT_EQ(notice(), told);
        else
            EXPECT_NE(notice(), told);
        ASSERT_TRUE(waitUntil([&] { return announced().size() == placed; }));
        delete document;
    }
}

// A rejoin's replay draws the board again while a picture for it is still
// being read: the same board, no page turn. The picture read lands and goes
// to the room, and the replay puts back the picture the board sent before.
TEST_F(ClassroomPicturesTest, APictureReadThroughARejoinsReplayLandsBesideThePictureSentBefore)
{
    enterWithStudent();
    chosen = {file(QStringLiteral("sent.png"), QSize(200, 100))};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return announced().size() == 1; }));
    const QString sentLid = QString::fromStdString(announced().first().lid());
    const std::shared_ptr<LocalImgView> sentBefore = canvas().localImgArr.first(sentLid);
    ASSERT_NE(sentBefore, nullptr);

    chosen = {file(QStringLiteral("read.png"), QSize(100, 100))};
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        vc->importBoardImage();
        ASSERT_NO_FATAL_FAILURE(rejoin());
    }
    // The student left with the connection; the teacher's board tells.
    const auto onBoard = [&](const QString &lid) {
        const auto p = canvas().localImgArr.first(lid);
        return p && p->onCanvas() ? p : nullptr;
    };
    std::shared_ptr<LocalImgView> read;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &p : canvas().localImgArr) {
            if (p->lid != sentLid && p->onCanvas() && !p->remoteUrl.isEmpty())
                read = p;
        }
        return read != nullptr;
    }));
    EXPECT_EQ(notice(), QString()); // no "页面已切换，图片未发送"
    EXPECT_EQ(read->image.width(), read->image.height());
    EXPECT_EQ(
        stand.service().http().requestsTo(QStringLiteral("/live/upload/imageUpload")).size(), 2);
    // Drawn again from the room's history, its picture loaded back.
    ASSERT_TRUE(waitUntil([&] {
        const auto p = onBoard(sentLid);
        return p && p != sentBefore && !p->image.isNull();
    }));
    EXPECT_EQ(onBoard(sentLid)->image.pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_EQ(canvas().objectCount(), 2);
}

// A picture the teacher takes off (Delete, Ctrl+Z) while its upload is on
// its way stays off through a rejoin's replay of the board, and the room
// never gets it when the upload answers.
TEST_F(ClassroomPicturesTest, APictureTakenOffBeforeItsUploadAnswersStaysOffThroughARejoin)
{
    enterWithStudent();
    const QString upload = QStringLiteral("/live/upload/imageUpload");
    const auto lidsReceived = [&] {
        QStringList lids;
        for (const auto &f : server().receivedOf(2, 3500)) {
            ProtoMsg::CanvasImage m;
            m.ParseFromArray(f.payload.constData(), int(f.payload.size()));
            lids << QString::fromStdString(m.lid());
        }
        return lids;
    };
    stand.service().http().hold("POST", upload);
    // Placed in turn, each held in its upload.
    std::shared_ptr<LocalImgView> deleted, undone;
    for (auto *taken : {&deleted, &undone}) {
        chosen = {
            file(taken == &deleted ? QStringLiteral("deleted.png") : QStringLiteral("undone.png"),
                QSize(120, 90))};
        const int held = stand.service().http().heldCount();
        vc->importBoardImage();
        ASSERT_TRUE(waitUntil([&] { return stand.service().http().heldCount() == held + 1; }));
        for (const auto &p : canvas().localImgArr) {
            if (p->upload == LocalImgView::Upload::pending && p != deleted)
                *taken = p;
        }
        ASSERT_NE(*taken, nullptr);
    }
    canvas().clearSelection();
    canvas().setItemSelected(*deleted, true);
    canvas().deleteSelectedLayers();
    canvas().undoLastLayer();
    ASSERT_FALSE(deleted->onCanvas());
    ASSERT_FALSE(undone->onCanvas());
    ASSERT_NO_FATAL_FAILURE(rejoin());
    server().clearReceived();
    stand.service().http().release();
    ASSERT_TRUE(waitUntil([&] {
        return deleted->upload == LocalImgView::Upload::none
            && undone->upload == LocalImgView::Upload::none;
    }));

    // A picture placed after them: once the room has that one, it would
    // have had the others.
    chosen = {file(QStringLiteral("kept.png"), QSize(60, 60))};
    vc->importBoardImage();
    ASSERT_TRUE(waitUntil([&] { return !lidsReceived().isEmpty(); }));
    EXPECT_EQ(lidsReceived().size(), 1);
    for (const auto &gone : {deleted, undone}) {
        EXPECT_FALSE(lidsReceived().contains(gone->lid));
        EXPECT_FALSE(gone->onCanvas());
        EXPECT_EQ(canvas().localImgArr.first(gone->lid), nullptr);
    }
}
