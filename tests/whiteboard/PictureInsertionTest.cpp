// A chosen file or a screenshot becomes a picture on a canvas: the file
// checks, the standard first frame, and a capture's answers (cancelled,
// unwritable, placed).
#include "whiteboard/PictureInsertion.h"
#include "DrawnPng.h"
#include "FakeSnipSources.h"
#include "PoolGate.h"
#include "TestSupport.h"
#include "app/helpers/PictureDecoder.h"
#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"
#include "screenshot/SnipManager.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/LocalImgView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class PictureInsertionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view.resize(900, 600);
        PictureInsertion::Hooks hooks;
        hooks.chooseFiles = [this](QWidget *) { return chosen; };
        hooks.alert = [this](QWidget *, const QString &text, const QString &button) {
            alerts.append(text + QLatin1Char('|') + button);
        };
        hooks.permissionAlert = [this](QWidget *) {
            ++permissionAlerts;
            return false;
        };
        hooks.canRecord = [this] { return recordable; };
        PictureInsertion::setHooks(hooks);
        SnipManager::sharedInstance()->setSources(
            std::make_unique<FakeWindowListSource>(QList<SnipWindowInfo>()),
            std::make_unique<FakeStillSource>());
    }
    void TearDown() override
    {
        SnipManager::sharedInstance()->endCapture(QImage());
        EXPECT_TRUE(waitForQueuedWork());
        SnipManager::sharedInstance()->setSources(nullptr, nullptr);
        PictureInsertion::setHooks({});
        DJTipHUD::dismiss();
    }

    QString file(const QString &name, QSize size = QSize(200, 100))
    {
        const QString path = dir.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    static QString notice()
    {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    }
    // Pictures are read away from the main thread: once what was read has
    // come back.
    static bool read()
    {
        PictureDecoder::pool(PictureDecoder::Reader::board).waitForDone();
        return waitForQueuedWork();
    }
    // The file chooser's picture once read, or nothing.
    std::shared_ptr<LocalImgView> chooseImageFile()
    {
        std::shared_ptr<LocalImgView> picture;
        PictureInsertion::chooseImageFile(
            view, [&picture](std::shared_ptr<LocalImgView> p) { picture = std::move(p); });
        EXPECT_TRUE(read());
        return picture;
    }

    QTemporaryDir dir;
    DrawingView view;
    QStringList chosen;
    QStringList alerts;
    int permissionAlerts = 0;
    bool recordable = true;
};

} // namespace

TEST_F(PictureInsertionTest, OnlyFilesNamedAsPicturesInAnyCaseAreAccepted)
{
    QDir(dir.path()).mkdir(QStringLiteral("shots.png"));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    const struct
    {
        QString path;
        bool accepted;
    } cases[] = {
        {file(QStringLiteral("a.png")), true},
        {file(QStringLiteral("b.JPG")), true},
        {file(QStringLiteral("c.Jpeg")), true},
        {dir.filePath(QStringLiteral("notes.txt")), false},
        {dir.filePath(QStringLiteral("shots.png")), false}, // a folder
        {file(QStringLiteral("png.gif")), false}, // the word inside the name is not enough
        {dir.filePath(QStringLiteral("missing.png")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureInsertion::isPictureFile(c.path), c.accepted) << c.path.toStdString();
}

TEST_F(PictureInsertionTest, AChosenFileLandsAThirdWideFiftyPointsDownOnTheCanvasOnly)
{
    chosen = {file(QStringLiteral("wide.PNG"), QSize(400, 100))};
    auto picture = chooseImageFile();
    ASSERT_NE(picture, nullptr);
    const double k = view.scale();
    const QRectF points(picture->frame.topLeft() * k, picture->frame.size() * k);
    EXPECT_NEAR(points.x(), 0, 1e-9);
    EXPECT_NEAR(points.y(), 50, 1e-9);
    EXPECT_NEAR(points.width(), 300, 1e-9);
    EXPECT_NEAR(points.height(), 75, 1e-9);
    EXPECT_DOUBLE_EQ(picture->wHRatio, 4.0);
    // Uploaded from a copy of what the board shows, not the file as chosen.
    EXPECT_NE(picture->fielUrl, chosen.first());
    EXPECT_TRUE(picture->ownFile);
    EXPECT_EQ(QImage(picture->fielUrl).size(), QSize(400, 100));
    EXPECT_TRUE(picture->onCanvas());
    // Listing, naming and history are the caller's.
    EXPECT_TRUE(picture->lid.isEmpty());
    EXPECT_FALSE(view.localImgArr.contains(picture->lid, picture));
    EXPECT_TRUE(view.drawTextLayersArr.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PictureInsertionTest, ACancelledRefusedOrUnreadableChoicePlacesNothing)
{
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QFile(dir.filePath(QStringLiteral("empty.jpg"))).open(QIODevice::WriteOnly);
    // A file that cannot be read is told, as the chat tells it.
    const struct
    {
        QStringList chosen;
        QStringList alerts;
        QString notice;
    } cases[] = {
        {{}, {}, {}},
        {{file(QStringLiteral("ok.png")), dir.filePath(QStringLiteral("broken.gif"))},
            {QStringLiteral("您选择的不是图片|知道了")}, {}},
        {{dir.filePath(QStringLiteral("broken.png"))}, {},
            QStringLiteral("无法作为图片读取：broken.png")},
        {{dir.filePath(QStringLiteral("empty.jpg"))}, {},
            QStringLiteral("无法作为图片读取：empty.jpg")},
    };
    for (const auto &c : cases) {
        chosen = c.chosen;
        alerts.clear();
        DJTipHUD::dismiss();
        EXPECT_EQ(chooseImageFile(), nullptr);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(notice(), c.notice);
    }
    EXPECT_EQ(view.objectCount(), 0);
}

// A 16-bit photo of 5000 × 3500 takes more memory read whole than Qt lets
// one picture take: it is read all the same, at most as large as a board
// keeps a picture, and placed.
TEST_F(PictureInsertionTest, ALargeDeepPhotoIsReadScaledDown)
{
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(deepPhotoPng());
    }
    chosen = {path};
    auto picture = chooseImageFile();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(notice(), QString());
    const int side = DrawingView::kMaxPictureSide;
    EXPECT_EQ(picture->image.size(), QSize(5000, 3500).scaled(side, side, Qt::KeepAspectRatio));
    EXPECT_NEAR(picture->wHRatio, 5000.0 / 3500, 1e-3);
    const QColor c = picture->image.pixelColor(10, 10);
    EXPECT_NEAR(c.red(), 30, 2);
    EXPECT_NEAR(c.green(), 140, 2);
    EXPECT_NEAR(c.blue(), 220, 2);
}

// A detailed photo chosen for the board is uploaded as something every
// receiver loads back (the picture loader's and the service's limits): an
// opaque one as an opaque picture, though its file kept an alpha channel; a
// see-through one as a smaller PNG.
TEST_F(PictureInsertionTest, ALargeDetailedPhotoIsUploadedWithinEveryLoadersLimit)
{
    struct Row
    {
        const char *what;
        bool seeThrough;
        const char *format;
    };
    for (const Row &r : {Row {"opaque", false, "jpeg"}, Row {"see-through", true, "png"}}) {
        SCOPED_TRACE(r.what);
        const QString path = dir.filePath(QStringLiteral("detailed.png"));
        ASSERT_TRUE(noisePicture(QSize(4200, 4200), r.seeThrough).save(path, "PNG", 100));
        chosen = {path};
        auto picture = chooseImageFile();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->ownFile);
        const qint64 bytes = QFileInfo(picture->fielUrl).size();
        EXPECT_GT(bytes, 0);
        EXPECT_LE(bytes, WebImageLoader::kMaxImageBytes);
        QImageReader reader(picture->fielUrl);
        EXPECT_EQ(reader.format(), QByteArray(r.format));
        const QImage uploaded = reader.read();
        ASSERT_FALSE(uploaded.isNull());
        EXPECT_EQ(uploaded.hasAlphaChannel(), r.seeThrough);
        if (!r.seeThrough)
            EXPECT_EQ(uploaded.size(), picture->image.size());
        // Once it went up, a repaint shows from memory what loads back from
        // its address.
        const QUrl address(QStringLiteral("http://pics.example/chosen-%1.png").arg(r.what));
        DrawingView::pictureUploadAnswered(*picture, address.toString());
        EXPECT_EQ(
            WebImageLoader::shared().cachedImage(address).convertToFormat(QImage::Format_ARGB32),
            uploaded.convertToFormat(QImage::Format_ARGB32));
        QFile::remove(picture->fielUrl);
    }
}

TEST_F(PictureInsertionTest, TheSnipFileLivesUnderTheDesktopOrHomeFolder)
{
    const QString path = PictureInsertion::snipImagePath();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/TaliroT/Snip/snipImage.png")));
    EXPECT_TRUE(QFileInfo(path).dir().exists());
}

TEST_F(PictureInsertionTest, ACaptureAnswersWithItsOwnPictureOrNothing)
{
    std::vector<std::shared_ptr<LocalImgView>> placed;
    const auto completion = [&](std::shared_ptr<LocalImgView> p) { placed.push_back(p); };
    const QString path = dir.filePath(QStringLiteral("snipImage.png"));
    QImage shot(90, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);

    // Cancelled: a notice, no picture, even with an earlier file at the path.
    file(QStringLiteral("snipImage.png"), QSize(10, 10));
    PictureInsertion::placeCapturedImage(QImage(), path, &view, completion);
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(notice(), QStringLiteral("截图为空"));
    DJTipHUD::dismiss();

    // Written and placed: this capture's picture, from its own file.
    PictureInsertion::placeCapturedImage(shot, path, &view, completion);
    ASSERT_TRUE(read());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->image.size(), QSize(90, 30));
    EXPECT_EQ(QImage(path).size(), QSize(90, 30));
    // Uploaded from a file of its own, which the next capture leaves alone.
    EXPECT_NE(placed[0]->fielUrl, path);
    EXPECT_EQ(QImage(placed[0]->fielUrl).size(), QSize(90, 30));

    // Unwritable: nothing placed, not even the file an earlier capture left.
    const QString blocked = dir.filePath(QStringLiteral("blocked.png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.png")));
    PictureInsertion::placeCapturedImage(shot, blocked, &view, completion);
    ASSERT_TRUE(read());
    EXPECT_EQ(placed.size(), 1u);
    EXPECT_EQ(notice(), QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加TaliroTeacher"));
}

TEST_F(PictureInsertionTest, ScreenshotsNeedTheCaptureAndAnswerThroughTheTool)
{
    std::vector<std::shared_ptr<LocalImgView>> placed;
    const auto completion = [&](std::shared_ptr<LocalImgView> p) { placed.push_back(p); };
    SnipManager *snip = SnipManager::sharedInstance();

    recordable = false;
    PictureInsertion::startScreenshot(view, false, completion);
    EXPECT_EQ(permissionAlerts, 1);
    EXPECT_FALSE(snip->isWorking());

    recordable = true;
    QWidget other;
    other.show();
    PictureInsertion::startScreenshot(view, true, completion);
    ASSERT_TRUE(snip->isWorking());
    EXPECT_TRUE(waitUntil([&] { return !other.isVisible(); }));
    snip->endCapture(QImage());
    EXPECT_TRUE(other.isVisible()); // back before the answer
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(notice(), QStringLiteral("截图为空"));
    DJTipHUD::dismiss();

    PictureInsertion::captureWithScreencaptureTool(view, false, completion);
    ASSERT_TRUE(snip->isWorking());
    QImage shot(60, 60, QImage::Format_RGB32);
    shot.fill(Qt::green);
    snip->endCapture(shot);
    ASSERT_TRUE(read());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->image.size(), QSize(60, 60));
    EXPECT_TRUE(QImage(PictureInsertion::snipImagePath()).size() == QSize(60, 60));
    EXPECT_EQ(QImage(placed[0]->fielUrl).size(), QSize(60, 60));
}

// A chosen file is read, and a capture's file written and read back, away
// from the main thread: nothing is placed before the window has gone on,
// and a canvas cleared or closed before then gets nothing.
TEST_F(PictureInsertionTest, PicturesAreReadAwayFromTheMainThreadForTheCanvasAsItWas)
{
    std::vector<std::shared_ptr<LocalImgView>> placed;
    const auto completion = [&](std::shared_ptr<LocalImgView> p) { placed.push_back(p); };
    QImage shot(90, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("snipImage.png"));
    chosen = {file(QStringLiteral("chosen.png"), QSize(90, 30))};
    const struct
    {
        const char *name;
        std::function<void(DrawingView &)> insert;
    } ways[] = {
        {"chosen file",
            [&](DrawingView &canvas) { PictureInsertion::chooseImageFile(canvas, completion); }},
        {"capture",
            [&](DrawingView &canvas) {
                PictureInsertion::placeCapturedImage(shot, path, &canvas, completion);
            }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The canvas lets go of the last picture before its holder drops it.
        view.clearAllLayers();
        placed.clear();
        {
            PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
            way.insert(view);
            ASSERT_TRUE(waitForQueuedWork());
            EXPECT_TRUE(placed.empty());
            EXPECT_EQ(view.objectCount(), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return placed.size() == 1; }));
        EXPECT_EQ(placed[0]->image.size(), QSize(90, 30));
        EXPECT_EQ(view.objectCount(), 1);

        for (const bool closed : {false, true}) {
            SCOPED_TRACE(closed ? "closed" : "left");
            auto canvas = std::make_unique<DrawingView>();
            canvas->resize(900, 600);
            {
                PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
                way.insert(*canvas);
                if (closed)
                    canvas.reset();
                else
                    canvas->leavePage();
            }
            ASSERT_TRUE(read());
            EXPECT_EQ(placed.size(), 1u);
            if (canvas) {
                EXPECT_EQ(canvas->objectCount(), 0);
            }
        }
    }
}

// A file or a capture read while its page is repainted (the window
// maximised, an answer reloading the page, a rejoin's replay) lands on it;
// the copy it is uploaded from is its own, and gone once the upload answered.
TEST_F(PictureInsertionTest, APictureReadWhileItsPageIsRepaintedLandsWithACopyOfItsOwn)
{
    std::vector<std::shared_ptr<LocalImgView>> placed;
    const auto completion = [&](std::shared_ptr<LocalImgView> p) { placed.push_back(p); };
    QImage shot(90, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    const QString snip = dir.filePath(QStringLiteral("snipImage.png"));
    chosen = {file(QStringLiteral("chosen.png"), QSize(90, 30))};
    view.cid = QStringLiteral("3@doc");
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        PictureInsertion::chooseImageFile(view, completion);
        PictureInsertion::placeCapturedImage(shot, snip, &view, completion);
        PictureInsertion::placeCapturedImage(shot, snip, &view, completion);
        ASSERT_TRUE(waitForQueuedWork());
        view.clearAllLayers();
    }
    ASSERT_TRUE(read());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(view.objectCount(), 3);
    EXPECT_EQ(notice(), QString());
    QStringList files;
    for (const auto &p : placed) {
        EXPECT_TRUE(p->ownFile);
        EXPECT_NE(p->fielUrl, snip);
        EXPECT_TRUE(QFile::exists(p->fielUrl));
        files << p->fielUrl;
    }
    files.removeDuplicates();
    EXPECT_EQ(files.size(), 3);
    for (const auto &p : placed) {
        const QString copy = p->fielUrl;
        DrawingView::pictureUploadAnswered(*p, QStringLiteral("http://pictures.test/a.png"));
        EXPECT_FALSE(QFile::exists(copy));
    }
}
