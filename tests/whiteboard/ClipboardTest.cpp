#include "DrawnPng.h"
#include "PoolGate.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "ToolsFixture.h"
#include "app/helpers/PictureDecoder.h"
#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ProtoMsg;

namespace {
class ClipboardTest : public ToolsFixture
{
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        // A picture's download still running at exit stays in Qt's network thread.
        EXPECT_TRUE(repliesFinished(WebImageLoader::shared()));
        ToolsFixture::TearDown();
    }
    void selectEverything() { vc->drawingMenuActions(1000); }
    // Ctrl+V, once what it pastes is there: a clipboard picture is read away
    // from the main thread.
    void paste()
    {
        key(Qt::Key_V, Qt::ControlModifier);
        read();
    }
    static void read()
    {
        PictureDecoder::pool(PictureDecoder::Reader::board).waitForDone();
        EXPECT_TRUE(waitForQueuedWork());
    }
    static void putOnClipboard(const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    std::vector<GeneralTrailMsg> copied() const
    {
        const auto sent = sentOf<CanvasMsgAmountCopyed>(9202);
        if (sent.empty())
            return {};
        return {sent.back().singlemsg().begin(), sent.back().singlemsg().end()};
    }
    // Holds the uploads until the test answers them.
    void fakeUploads(DrawingView &v)
    {
        v.pictureUploader = [this](const QByteArray &, QObject *,
                                std::function<void(std::optional<QString>)> done) {
            uploads.push_back(std::move(done));
        };
    }
    std::vector<std::function<void(std::optional<QString>)>> uploads;
    static QString notice()
    {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    }
    // The menu's save, once it has answered: the file's path or nothing.
    std::optional<QString> saved()
    {
        auto answer = std::make_shared<std::optional<std::optional<QString>>>();
        vc->saveDrawingAsPicture([answer](std::optional<QString> path) { *answer = path; });
        EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }));
        return answer->value_or(std::nullopt);
    }
};
} // namespace

TEST_F(ClipboardTest, PastesLandTwoPercentFurtherEachTimeWithNewIds)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    selectEverything();
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(Global::shared().pasteLayerArr.size(), 2);
    EXPECT_EQ(Global::shared().copyOriginCid, QStringLiteral("1@doc"));
    sink.sent.clear();

    paste();
    auto elements = copied();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(
        QString::fromStdString(elements[0].trailmsg().lid()).endsWith(QStringLiteral("_0")));
    EXPECT_TRUE(QString::fromStdString(elements[1].rectmsg().lid()).endsWith(QStringLiteral("_1")));
    EXPECT_FLOAT_EQ(elements[0].trailmsg().x(), 12);
    EXPECT_EQ(elements[0].trailmsg().coordinates_size(), 6); // the source's points
    EXPECT_FLOAT_EQ(elements[1].rectmsg().x(), 42);
    EXPECT_FLOAT_EQ(elements[1].rectmsg().y(), 12);
    EXPECT_EQ(view->drawLayerArr.size(), 4);
    // Nothing stays marked, in sight or in the lists.
    EXPECT_TRUE(view->areaLayerArr.isEmpty());
    EXPECT_FALSE((*view->drawLayerArr.begin())->isSelect);
    EXPECT_EQ(stored<CanvasRect>().size(), 2u);

    paste();
    elements = copied();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_FLOAT_EQ(elements[1].rectmsg().x(), 44);
    EXPECT_EQ(view->drawLayerArr.size(), 6);
}

TEST_F(ClipboardTest, TooManyObjectsLeaveTheBufferAndAnotherCanvasCentresThePaste)
{
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    selectEverything();
    key(Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 201; ++i) {
        auto rect = msg<CanvasRect>("1@doc", std::to_string(i).c_str());
        rect.set_x(float(i % 20) * 5), rect.set_y(30 + float(i / 20) * 5);
        rect.set_w(2), rect.set_h(2);
        vc->receiveRectDone(socket(), &rect);
    }
    selectEverything();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Global::shared().pasteLayerArr.size(), 1);

    DrawingVC other(nullptr, &sink);
    other.drawCid = QStringLiteral("2@doc");
    other.resize(1020, 600);
    other.setupCanvas();
    other.drawView()->resize(1000, 600);
    other.drawView()->superVisibleRect = QRectF(0, 0, 1000, 600);
    sink.sent.clear();
    other.drawView()->pasteLayers();
    const auto elements = copied();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].rectmsg().cid(), "2@doc");
    EXPECT_FLOAT_EQ(elements[0].rectmsg().x(), 45);
    EXPECT_FLOAT_EQ(elements[0].rectmsg().y(), 25);
}

TEST_F(ClipboardTest, AClipboardPictureIsUploadedThenAnnouncedAndPastedAgainAsACopy)
{
    fakeUploads(*view);
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    paste();
    ASSERT_EQ(view->localImgArr.size(), 1);
    auto picture = *view->localImgArr.begin();
    EXPECT_NEAR(picture->frame.width(), 100.0 / 3, 1e-6);
    EXPECT_NEAR(picture->frame.height(), 100.0 / 9, 1e-6);
    EXPECT_TRUE(sink.sent.empty()); // nothing before the upload answers
    ASSERT_EQ(uploads.size(), 1u);
    uploads[0](QStringLiteral("http://pictures.test/p.png"));
    const auto added = sentOf<CanvasImage>(3500);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].url(), "http://pictures.test/p.png");
    EXPECT_EQ(added[0].lid(), picture->lid.toStdString());
    EXPECT_NEAR(added[0].w(), 100.0 / 3, 1e-4);
    ASSERT_EQ(stored<CanvasImage>().size(), 1u);

    // The same clipboard again: the buffer, a copy of the picture beside it;
    // the picture itself stays.
    sink.sent.clear();
    const QRectF before = picture->frame;
    paste();
    EXPECT_EQ(picture->frame, before);
    const auto elements = copied();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].imagemsg().url(), "http://pictures.test/p.png");
    EXPECT_NEAR(elements[0].imagemsg().x(), before.x() + 2, 1e-4);
    EXPECT_EQ(view->localImgArr.size(), 2);

    // A failed upload sends nothing and leaves the picture here.
    sink.sent.clear();
    putOnClipboard(drawnPng(QSize(30, 10), Qt::blue));
    paste();
    ASSERT_EQ(uploads.size(), 2u);
    uploads[1](std::nullopt);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(view->localImgArr.size(), 3);
    // Nor is it copied onto the wire; the paste says why.
    DJTipHUD::dismiss();
    paste(); // the buffer now: that picture
    EXPECT_TRUE(copied().empty());
    EXPECT_EQ(view->localImgArr.size(), 3);
    EXPECT_EQ(notice(), QStringLiteral("图片上传失败"));
    DJTipHUD::dismiss();
}

// The clipboard's picture is read away from the main thread: the window
// goes on meanwhile, a paste asked meanwhile follows it, and one asked of a
// canvas cleared before the picture was read places nothing.
TEST_F(ClipboardTest, AClipboardPictureIsReadAwayFromTheMainThreadForTheCanvasAsItWas)
{
    fakeUploads(*view);
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        key(Qt::Key_V, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(view->localImgArr.size(), 0);
        EXPECT_TRUE(uploads.empty());
    }
    ASSERT_TRUE(waitUntil([&] { return view->localImgArr.size() == 1; }));
    ASSERT_EQ(uploads.size(), 1u);
    // The second paste came after it: the same picture, the buffer's copy of
    // it, which waits for its address.
    EXPECT_EQ(notice(), QStringLiteral("图片上传中，请稍后粘贴"));
    DJTipHUD::dismiss();

    putOnClipboard(drawnPng(QSize(30, 10), Qt::blue));
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        key(Qt::Key_V, Qt::ControlModifier);
        view->leavePage();
    }
    read();
    EXPECT_EQ(view->localImgArr.size(), 0);
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(sink.sent.empty());

    // A copy made while the picture waits is what the next paste pastes:
    // the picture, placed first, leaves the buffer to the later copy.
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    putOnClipboard(drawnPng(QSize(30, 10), Qt::green));
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        key(Qt::Key_V, Qt::ControlModifier);
        selectEverything();
        key(Qt::Key_C, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    read();
    EXPECT_EQ(view->localImgArr.size(), 1);
    EXPECT_EQ(uploads.size(), 2u);
    const auto elements = copied();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(elements[0].has_rectmsg());
    EXPECT_EQ(view->drawLayerArr.size(), 2);
}

TEST_F(ClipboardTest, APictureStillUploadingIsNotPastedSilently)
{
    fakeUploads(*view);
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    paste();
    ASSERT_EQ(uploads.size(), 1u);

    // Pasted again before the upload answers: the teacher hears why nothing
    // came; a copy of a selection with it pastes the rest.
    for (const bool withStroke : {false, true}) {
        SCOPED_TRACE(withStroke);
        if (withStroke) {
            selectEverything();
            key(Qt::Key_C, Qt::ControlModifier);
        }
        DJTipHUD::dismiss();
        sink.sent.clear();
        paste();
        EXPECT_EQ(notice(), QStringLiteral("图片上传中，请稍后粘贴"));
        EXPECT_EQ(view->localImgArr.size(), 1);
        const auto elements = copied();
        ASSERT_EQ(elements.size(), withStroke ? 1u : 0u);
        if (withStroke) {
            EXPECT_EQ(elements[0].trailtype(), TRAIL_PEN);
        }
    }

    // Once the address is there the same buffer pastes the picture.
    uploads[0](QStringLiteral("http://pictures.test/p.png"));
    DJTipHUD::dismiss();
    sink.sent.clear();
    paste();
    const auto elements = copied();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].imagemsg().url(), "http://pictures.test/p.png");
    EXPECT_EQ(view->localImgArr.size(), 2);
    EXPECT_EQ(notice(), QString());
}

TEST_F(ClipboardTest, APastedPictureUndoneBeforeItsUploadAnswersIsSentOnlyByRedo)
{
    fakeUploads(*view);
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    paste();
    ASSERT_EQ(uploads.size(), 1u);
    key(Qt::Key_Z, Qt::ControlModifier);
    sink.sent.clear();
    uploads[0](QStringLiteral("http://pictures.test/p.png"));
    EXPECT_TRUE(sentOf<CanvasImage>(3500).empty());
    EXPECT_TRUE(stored<CanvasImage>().empty());

    // Redo puts it back and names the uploaded address.
    key(Qt::Key_Y, Qt::ControlModifier);
    const auto sent = sentOf<CanvasImage>(3501);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url(), "http://pictures.test/p.png");
    EXPECT_EQ(stored<CanvasImage>().size(), 1u);
}

TEST_F(ClipboardTest, APictureResizesByItsHandleAndAnnouncesOnceAtRelease)
{
    auto picture = view->addPicture(QStringLiteral("pic"),
        QStringLiteral("http://pictures.test/p.png"), QRectF(10, 10, 20, 10), 1);
    sink.sent.clear();
    gesture(DrawType::selected, {295, 195}, {{300, 200}, {305, 205}});
    ASSERT_EQ(sink.types(), std::vector<int>({3501}));
    EXPECT_NEAR(picture->frame.width(), 21, 1e-9);
    EXPECT_NEAR(picture->frame.height(), 10.5, 1e-9);
    EXPECT_FLOAT_EQ(sink.sent[0].as<CanvasImage>().w(), 21);

    // Sideways changes nothing; nothing narrower than 20 points.
    gesture(DrawType::selected, {105, 105}, {{115, 105}});
    EXPECT_NEAR(picture->frame.width(), 21, 1e-9);
    gesture(DrawType::selected, {105, 105}, {{305, 305}});
    EXPECT_NEAR(picture->frame.width(), 21, 1e-9);
    gesture(DrawType::selected, {105, 105}, {{102, 100}});
    EXPECT_NEAR(picture->frame.x(), 9.5, 1e-9); // leftUp by (-3, -5): 5 out
    EXPECT_NEAR(picture->frame.width(), 21.5, 1e-9);
}

TEST_F(ClipboardTest, APictureClearedWhileItsHandleIsHeldStaysOffTheCanvasAndUnsent)
{
    // A page change clears the canvas under the teacher's drag.
    view->addPicture(QStringLiteral("pic"), QStringLiteral("http://pictures.test/p.png"),
        QRectF(10, 10, 20, 10), 1);
    view->typeTemp = DrawType::selected;
    mouse(QEvent::MouseButtonPress, {295, 195});
    view->clearAllLayers();
    sink.sent.clear();
    mouse(QEvent::MouseMove, {300, 200});
    mouse(QEvent::MouseMove, {305, 205});
    EXPECT_TRUE(view->itemsIn(QRectF(0, 0, 100, 100)).empty());
    EXPECT_EQ(view->objectCount(), 0);
    mouse(QEvent::MouseButtonRelease, {305, 205});
    EXPECT_TRUE(sentOf<CanvasImage>(3501).empty());
    EXPECT_TRUE(view->itemsIn(QRectF(0, 0, 100, 100)).empty());
}

TEST_F(ClipboardTest, TheMenuMarksEverythingAndSavesWhatIsDrawnAsPng)
{
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    view->addPicture(QStringLiteral("pic"), QString(), QRectF(50, 5, 10, 10), 1);
    vc->drawingMenuActions(1000);
    EXPECT_EQ(view->areaLayerArr.size(), 1);
    EXPECT_TRUE((*view->localImgArr.begin())->selected);
    vc->drawingMenuActions(1001);
    EXPECT_TRUE(view->areaLayerArr.isEmpty());
    EXPECT_FALSE((*view->localImgArr.begin())->selected);
    ASSERT_EQ(vc->rightMenu()->actions().size(), 6);
    EXPECT_EQ(vc->rightMenu()->actions().at(5)->text(), QStringLiteral("保存笔迹为图片"));

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8()); // no desktop folder there
    const auto path = saved();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith(home.path() + QStringLiteral("/TaliroT/")));
    // The notice names the folder the file is in.
    EXPECT_EQ(notice(),
        QStringLiteral("课堂笔迹已保存至") + home.path() + QStringLiteral("/TaliroT文件夹"));
    DJTipHUD::dismiss();
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop == home.path() + QStringLiteral("/Desktop")) {
        const auto onDesktop = saved();
        ASSERT_TRUE(onDesktop);
        EXPECT_TRUE(onDesktop->startsWith(desktop + QStringLiteral("/TaliroT/")));
        EXPECT_EQ(notice(), QStringLiteral("课堂笔迹已保存至桌面TaliroT文件夹"));
        DJTipHUD::dismiss();
    }
    QDir(home.path() + QStringLiteral("/Desktop")).removeRecursively();
    QImageReader reader(*path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    // From 30 points above the picture (50 to 150, a point of margin) to 30
    // below it.
    EXPECT_EQ(reader.size(), QSize(1000, 162));
    qputenv("HOME", oldHome);
}

// The picture is painted and written a strip at a time: it is the drawing
// painted in one piece, across the strips' edges too.
TEST_F(ClipboardTest, TheSavedPictureIsTheDrawingPaintedWhole)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    gesture(DrawType::drawing, {150, 20}, {{160, 200}, {140, 400}, {155, 580}});
    gesture(DrawType::drawing, {20, 250}, {{980, 262}, {30, 515}});
    gesture(DrawType::ellipse, {500, 240}, {{700, 530}});
    const auto path = saved();
    ASSERT_TRUE(path);
    QImage picture(*path);
    ASSERT_FALSE(picture.isNull());
    std::vector<std::shared_ptr<CanvasItem>> copies;
    QRectF drawn;
    for (const auto &item : view->itemsOnCanvas()) {
        copies.push_back(DrawingView::paintingCopy(*item));
        drawn = drawn.united(view->reach(item.get()));
    }
    const QRect band = DrawingVC::drawnBand(drawn, view->size());
    ASSERT_GT(band.height(), 512); // three strips or more
    QImage whole(band.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.translate(-band.topLeft());
        DrawingView::paintCopies(painter, copies, view->scale());
    }
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), whole);
    DJTipHUD::dismiss();
    qputenv("HOME", oldHome);
}

// The picture is the band that holds what is on the canvas: where the
// teacher once pressed, or what was deleted since, does not stretch it, and
// a drawing far down the board is saved without the empty board above it.
TEST_F(ClipboardTest, TheSavedPictureIsBoundByWhatIsDrawnAndAFailedWriteIsTold)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    struct Case
    {
        const char *name;
        std::function<void()> draw;
        int minHeight, maxHeight;
        std::optional<int> strokeX; // a column the drawing crosses
    };
    const Case cases[] = {
        {"nothing drawn", [] {}, 230, 230, std::nullopt},
        {"a stroke far down",
            [this] {
                gesture(DrawType::drawing, {100, 500}, {{200, 510}});
            },
            70, 90, 150},
        {"a stroke at the top, a selection drag far down",
            [this] {
                gesture(DrawType::drawing, {100, 100}, {{200, 100}});
                gesture(DrawType::selected, {300, 580}, {{320, 595}});
            },
            60, 80, 150},
        {"a stroke at the foot of the canvas",
            [this] {
                gesture(DrawType::drawing, {100, 590}, {{200, 595}});
            },
            40, 50, 150},
        {"a stroke far down, deleted",
            [this] {
                gesture(DrawType::drawing, {100, 500}, {{200, 510}});
                vc->drawingMenuActions(1000);
                view->deleteSelectedLayers();
            },
            230, 230, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->clearAllLayers();
        c.draw();
        const auto path = saved();
        ASSERT_TRUE(path);
        const QImage picture(*path);
        EXPECT_EQ(picture.width(), 1000);
        EXPECT_GE(picture.height(), c.minHeight);
        EXPECT_LE(picture.height(), c.maxHeight);
        if (c.strokeX) {
            bool drawn = false;
            for (int y = 0; y < picture.height(); ++y)
                drawn = drawn || qAlpha(picture.pixel(*c.strokeX, y)) > 0;
            EXPECT_TRUE(drawn);
        }
        DJTipHUD::dismiss();
    }

    // A folder that takes no files: the teacher is told, not only the log.
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("TaliroT"))).removeRecursively());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), home.filePath(QStringLiteral("TaliroT"))));
    gesture(DrawType::drawing, {100, 100}, {{200, 100}});
    EXPECT_FALSE(saved());
    EXPECT_EQ(notice(), QStringLiteral("保存失败"));
    DJTipHUD::dismiss();
    qputenv("HOME", oldHome);
}

// A 16-bit photo of 5000 × 3500 pasted: read although it takes more memory
// whole than Qt lets one picture take, placed at most as large as a board
// keeps a picture, and uploaded at that size. A clipboard picture that
// cannot be read is told.
TEST_F(ClipboardTest, ALargeDeepPhotoPastedArrivesScaledDownAndABrokenOneIsTold)
{
    std::vector<QByteArray> sentBytes;
    view->pictureUploader
        = [&](const QByteArray &png, QObject *, std::function<void(std::optional<QString>)> done) {
              sentBytes.push_back(png);
              uploads.push_back(std::move(done));
          };
    putOnClipboard(deepPhotoPng());
    paste();
    ASSERT_EQ(view->localImgArr.size(), 1);
    EXPECT_EQ(notice(), QString());
    const auto picture = *view->localImgArr.begin();
    const int side = DrawingView::kMaxPictureSide;
    const QSize shown = QSize(5000, 3500).scaled(side, side, Qt::KeepAspectRatio);
    EXPECT_EQ(picture->image.size(), shown);
    EXPECT_NEAR(picture->wHRatio, 5000.0 / 3500, 1e-3);
    ASSERT_EQ(sentBytes.size(), 1u);
    EXPECT_EQ(QImage::fromData(sentBytes[0], "PNG").size(), shown);

    // Pasted again: the same picture, copied rather than read anew.
    uploads[0](QStringLiteral("http://pics.example/deep.png"));
    paste();
    EXPECT_EQ(view->localImgArr.size(), 2);
    EXPECT_EQ(sentBytes.size(), 1u);

    // Nor is one of no bytes at all (a picture file of none), which pastes
    // nothing copied before it either.
    for (const QByteArray &bytes :
        {QByteArray("\x89PNG\r\n\x1a\n not a picture after all"), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        DJTipHUD::dismiss();
        putOnClipboard(bytes);
        paste();
        EXPECT_EQ(notice(), QStringLiteral("无法作为图片读取：粘贴的图片"));
        EXPECT_EQ(view->localImgArr.size(), 2);
    }
}

// A detailed photo pasted goes up as something every receiver loads back,
// as one chosen with 图片 does: an opaque one as a JPEG though its PNG kept
// an alpha channel, a see-through one as a smaller PNG.
TEST_F(ClipboardTest, ALargeDetailedPhotoPastedIsUploadedWithinEveryLoadersLimit)
{
    std::vector<QByteArray> sentBytes;
    view->pictureUploader = [&](const QByteArray &bytes, QObject *,
                                std::function<void(std::optional<QString>)> done) {
        sentBytes.push_back(bytes);
        uploads.push_back(std::move(done));
    };
    struct Row
    {
        const char *what;
        QSize size;
        bool seeThrough;
        const char *format;
    };
    for (const Row &r : {Row {"opaque, larger than a board keeps", {4200, 4200}, false, "jpeg"},
             Row {"see-through, kept whole", {3200, 3200}, true, "png"}}) {
        SCOPED_TRACE(r.what);
        sentBytes.clear();
        putOnClipboard(pngBytes(noisePicture(r.size, r.seeThrough)));
        paste();
        ASSERT_EQ(sentBytes.size(), 1u);
        EXPECT_LE(sentBytes[0].size(), WebImageLoader::kMaxImageBytes);
        QBuffer buffer(&sentBytes[0]);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray(r.format));
        const QImage uploaded = reader.read();
        ASSERT_FALSE(uploaded.isNull());
        EXPECT_EQ(uploaded.hasAlphaChannel(), r.seeThrough);
        if (!r.seeThrough)
            EXPECT_EQ(uploaded.size(), r.size.boundedTo(QSize(4096, 4096)));
        // What a repaint shows from memory once it went up is what loads
        // back from its address: the JPEG, not the picture it was made of.
        const QUrl address(QStringLiteral("http://pics.example/%1.png").arg(uploads.size()));
        uploads.back()(address.toString());
        EXPECT_EQ(
            WebImageLoader::shared().cachedImage(address).convertToFormat(QImage::Format_ARGB32),
            uploaded.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(view->localImgArr.size(), 2);
}

// A picture pasted on a page that turns before it is read (a homework or
// document page takes its new id before it is cleared) goes to no page,
// and the teacher is told.
TEST_F(ClipboardTest, APicturePastedBeforeAPageTurnIsDroppedAndTold)
{
    fakeUploads(*view);
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitForQueuedWork());
        view->cid = QStringLiteral("2@doc");
    }
    read();
    EXPECT_EQ(view->localImgArr.size(), 0);
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(notice(), QStringLiteral("页面已切换，图片未发送"));
}

// A pasted picture whose page turns before its upload answers goes to the
// page it was pasted on or nowhere, and the teacher is told; a repaint of
// the same page (a reflow, a rejoin's replay) is no page turn: it lands. One
// the teacher deleted or undid before the repaint stays off and unsent.
TEST_F(ClipboardTest, APastedPictureGoesToItsOwnPageWhateverTheUploadFinds)
{
    fakeUploads(*view);
    enum class Outcome { announced, turnedAway, keptOff };
    struct Row
    {
        const char *what;
        std::function<void()> meanwhile;
        Outcome outcome;
    };
    const Row rows[] = {
        // The next page's message came, its picture not yet.
        {"turned, not yet cleared", [&] { view->cid = QStringLiteral("2@doc"); },
            Outcome::turnedAway},
        {"turned and cleared",
            [&] {
                view->cid = QStringLiteral("2@doc");
                view->clearAllLayers();
            },
            Outcome::turnedAway},
        {"repainted", [&] { view->clearAllLayers(); }, Outcome::announced},
        {"deleted, then repainted",
            [&] {
                selectEverything();
                view->deleteSelectedLayers();
                view->clearAllLayers();
            },
            Outcome::keptOff},
        {"undone, then repainted",
            [&] {
                key(Qt::Key_Z, Qt::ControlModifier);
                view->clearAllLayers();
            },
            Outcome::keptOff},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        view->cid = QStringLiteral("1@doc");
        view->clearAllLayers();
        uploads.clear();
        sink.sent.clear();
        DJTipHUD::dismiss();
        putOnClipboard(drawnPng(QSize(30, 10 + ++n), Qt::red));
        paste();
        ASSERT_EQ(uploads.size(), 1u);
        ASSERT_EQ(view->localImgArr.size(), 1);
        const auto pasted = *view->localImgArr.begin();
        r.meanwhile();
        uploads[0](QStringLiteral("http://pictures.test/p%1.png").arg(n));
        const auto sent = sentOf<CanvasImage>(3500);
        switch (r.outcome) {
        case Outcome::announced:
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].cid(), "1@doc");
            EXPECT_TRUE(pasted->onCanvas());
            EXPECT_EQ(view->localImgArr.first(pasted->lid), pasted);
            EXPECT_EQ(notice(), QString());
            break;
        case Outcome::turnedAway:
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(notice(), QStringLiteral("页面已切换，图片未发送"));
            EXPECT_EQ(view->localImgArr.first(pasted->lid), nullptr);
            break;
        case Outcome::keptOff:
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(pasted->onCanvas());
            EXPECT_EQ(view->localImgArr.first(pasted->lid), nullptr);
            EXPECT_EQ(notice(), QString());
            break;
        }
    }
}

// A picture read while its page is repainted (the window maximised, an
// answer reloading the page) lands on it.
TEST_F(ClipboardTest, APictureReadWhileItsPageIsRepaintedLands)
{
    fakeUploads(*view);
    putOnClipboard(drawnPng(QSize(30, 10), Qt::red));
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::board));
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitForQueuedWork());
        view->clearAllLayers();
    }
    read();
    EXPECT_EQ(view->localImgArr.size(), 1);
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_EQ(notice(), QString());
}

// A paste is read on the board's own decoding thread: a chat's, a homework
// page's or the avatar editor's picture still being read does not hold it.
TEST_F(ClipboardTest, APasteLandsWhileAnotherReadersPictureIsStillRead)
{
    using PictureDecoder::Reader;
    fakeUploads(*view);
    size_t pasted = 0;
    for (const Reader other : {Reader::chat, Reader::homework, Reader::avatar}) {
        SCOPED_TRACE(int(other));
        PoolGate busy(PictureDecoder::pool(other));
        putOnClipboard(drawnPng(QSize(30, 10), QColor(20 * int(other), 90, 200)));
        key(Qt::Key_V, Qt::ControlModifier);
        ++pasted;
        ASSERT_TRUE(waitUntil([&] { return size_t(view->localImgArr.size()) == pasted; }));
        // Answered, so the next paste is a new picture, not this one again.
        uploads.back()(QStringLiteral("http://127.0.0.1/p%1.png").arg(pasted));
        ASSERT_TRUE(waitForQueuedWork());
    }
}
