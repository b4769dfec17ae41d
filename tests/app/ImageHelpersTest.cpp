#include "app/helpers/ImageHelpers.h"
#include "DrawnPng.h"
#include "TestSupport.h"
#include "app/controls/MaskImageView.h"
#include "app/helpers/WebImageLoader.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Samples the top-left pixel, which is enough because the served pictures are one flat colour. A
// label without a picture gives an invalid QColor, so a comparison fails instead of reading
// outside an image.
QColor shownColour(const QLabel &label)
{
    const QImage image = label.pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

class ImageLoading : public ::testing::Test
{
protected:
    // The path comes without a leading slash, while routes and request counts use one:
    // "img/red.png" here is "/img/red.png" there.
    QUrl url(const QString &path) { return QUrl(stand.service().httpBase() + path); }

    // gtest builds a new fixture for each test, so routes and request counts do not carry over
    // from one test to the next.
    StandInTest stand;
};

} // namespace

TEST_F(ImageLoading, ShowsThePictureOnceAndAnswersRepeatsFromMemory)
{
    stand.http().route("GET", QStringLiteral("/img/red.png"),
        [](const RecordedRequest &) { return pngReply(QSize(8, 8), Qt::red); });
    const QUrl red = url(QStringLiteral("img/red.png"));

    // Two views waiting for one address cost one request.
    QLabel first, second;
    QList<WebImageResult> results;
    ImageHelpers::loadImage(&first, red, [&](const WebImageResult &r) { results << r; });
    ImageHelpers::loadImage(&second, red, [&](const WebImageResult &r) { results << r; });
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // Reaching two results does not rule out a third. Draining the queued work first gives a
    // repeated completion the chance to show up in the count.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(results.size(), 2); // each completion once
    EXPECT_EQ(results[0].source, WebImageResult::Source::network);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(shownColour(first), QColor(Qt::red));
    EXPECT_EQ(shownColour(second), QColor(Qt::red));
    EXPECT_EQ(stand.http().requestsTo(QStringLiteral("/img/red.png")).size(), 1);

    // A later load of the same address is answered at once from memory.
    QLabel third;
    std::optional<WebImageResult> again;
    ImageHelpers::loadImage(&third, red, [&](const WebImageResult &r) { again = r; });
    // Nothing runs the event loop between the load and this check, so the completion has to be
    // called inside loadImage itself.
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->source, WebImageResult::Source::memory);
    EXPECT_EQ(shownColour(third), QColor(Qt::red));
    EXPECT_EQ(stand.http().requestsTo(QStringLiteral("/img/red.png")).size(), 1);

    // A button gets the picture as its icon.
    QPushButton button;
    // The icon is checked straight after the call, which works because the picture is already in
    // memory from the loads above.
    ImageHelpers::loadImage(&button, red);
    EXPECT_FALSE(button.icon().isNull());
}

TEST_F(ImageLoading, FailuresReachTheCompletionAndLeaveTheViewEmpty)
{
    stand.http().route("GET", QStringLiteral("/img/missing.png"), [](const RecordedRequest &) {
        StandInReply r;
        r.status = 404;
        r.contentType = "text/plain";
        r.body = "not found";
        return r;
    });
    // The reply claims to be a PNG, but its body cannot be decoded, so this failure has to come
    // from decoding and not from the content type.
    stand.http().route("GET", QStringLiteral("/img/garbage.png"), [](const RecordedRequest &) {
        StandInReply r;
        r.contentType = "image/png";
        r.body = "this is no picture";
        return r;
    });
    const struct
    {
        const char *what;
        // Optional, so that having no address at all and having an empty QUrl are two separate
        // cases.
        std::optional<QUrl> address;
    } cases[] = {
        {"absent", std::nullopt},
        {"empty", QUrl()},
        {"not found", url(QStringLiteral("img/missing.png"))},
        {"not a picture", url(QStringLiteral("img/garbage.png"))},
        {"nobody listening", QUrl(QStringLiteral("http://127.0.0.1:1/x.png"))},
    };
    for (const auto &c : cases) {
        QLabel label;
        std::optional<WebImageResult> result;
        ImageHelpers::loadImage(&label, c.address, [&](const WebImageResult &r) { result = r; });
        // Some rows may fail at once and others only after a network round; waiting covers both.
        // It must be an ASSERT, since the next lines dereference the result.
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << c.what;
        EXPECT_FALSE(result->ok()) << c.what;
        EXPECT_FALSE(result->error.isEmpty()) << c.what;
        EXPECT_TRUE(label.pixmap().isNull()) << c.what;
    }
}

TEST_F(ImageLoading, TheLatestLoadOwnsTheViewAndAGoneViewGetsNothing)
{
    // This picture must still be on its way when the green one is requested for the same label, or
    // nothing would be replaced.
    stand.http().route("GET", QStringLiteral("/img/slow-blue.png"),
        [](const RecordedRequest &) { return pngReply(QSize(8, 8), Qt::blue, 150); });
    stand.http().route("GET", QStringLiteral("/img/green.png"),
        [](const RecordedRequest &) { return pngReply(QSize(8, 8), Qt::green); });

    QLabel reused; // a table cell shown for another row
    int slowCalls = 0;
    std::optional<WebImageResult> fast;
    ImageHelpers::loadImage(&reused, url(QStringLiteral("img/slow-blue.png")),
        [&](const WebImageResult &) { ++slowCalls; });
    // The second load for the same label takes it over: the first one's completion is dropped and
    // its late picture must not overwrite the green.
    ImageHelpers::loadImage(
        &reused, url(QStringLiteral("img/green.png")), [&](const WebImageResult &r) { fast = r; });

    auto *gone = new QLabel;
    int goneCalls = 0;
    ImageHelpers::loadImage(gone, url(QStringLiteral("img/slow-blue.png")),
        [&](const WebImageResult &) { ++goneCalls; });
    // The label dies while its load is pending, so neither its pixmap nor its completion may be
    // touched afterwards.
    delete gone;

    // A witness waiting for the slow picture tells us when it has arrived.
    QLabel witness;
    bool slowArrived = false;
    ImageHelpers::loadImage(&witness, url(QStringLiteral("img/slow-blue.png")),
        [&](const WebImageResult &) { slowArrived = true; });
    // The zero counts below mean something only once the slow picture has arrived; checked
    // earlier, they would hold even if a late completion were still to come.
    ASSERT_TRUE(waitUntil([&] { return fast.has_value() && slowArrived; }));

    EXPECT_EQ(shownColour(reused), QColor(Qt::green));
    EXPECT_EQ(slowCalls, 0);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(shownColour(witness), QColor(Qt::blue));
}

TEST_F(ImageLoading, ADiskCacheServesAFreshLoaderWithoutTheNetwork)
{
    stand.http().route("GET", QStringLiteral("/img/cached.png"), [](const RecordedRequest &) {
        StandInReply r = pngReply(QSize(8, 8), Qt::yellow);
        // Marks the reply as fresh for 600 seconds, so a stored copy may be used without asking
        // the server again.
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=600")));
        return r;
    });
    const QUrl address = url(QStringLiteral("img/cached.png"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Uses EXPECT because an ASSERT cannot return from a lambda that yields a value. After a
    // timeout the caller gets a default result instead of a read from an empty optional.
    auto loadWith = [&](WebImageLoader &loader) {
        std::optional<WebImageResult> result;
        loader.load(address, nullptr, [&](const WebImageResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(WebImageResult());
    };
    {
        // The inner block destroys this loader before the next one opens the same directory, so
        // what it held in memory is gone and only the files remain.
        WebImageLoader loader(dir.path());
        EXPECT_EQ(loadWith(loader).source, WebImageResult::Source::network);
    }
    WebImageLoader restarted(dir.path());
    const WebImageResult second = loadWith(restarted);
    EXPECT_EQ(second.source, WebImageResult::Source::disk);
    EXPECT_EQ(second.image.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(stand.http().requestsTo(QStringLiteral("/img/cached.png")).size(), 1);
}

// Caps refuse a picture before it is decoded, each on its own; a photo is
// turned as it says unless the caller keeps the format's default.
TEST(WebImageDecode, CapsRefuseAndPhotosAreTurned)
{
    // A 20 x 10 photo whose Exif says it is to be turned a quarter clockwise.
    QByteArray turned;
    {
        QBuffer buffer(&turned);
        buffer.open(QIODevice::WriteOnly);
        QImage photo(20, 10, QImage::Format_RGB32);
        photo.fill(Qt::green);
        ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    }
    // The first split between the literals is needed: a hex escape takes in all hex digits that
    // follow, so the E of Exif would otherwise join the escape before it.
    const char exif[] = "\xFF\xE1\x00\x22"
                        "Exif\0\0"
                        "MM\x00\x2A\x00\x00\x00\x08" // big-endian, first directory at 8
                        "\x00\x01" // one entry: orientation, a short, 6
                        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                        "\x00\x00\x00\x00";
    // Offset 2 is just behind the JPEG start marker. The explicit length keeps the zero bytes
    // inside the data, and the minus one leaves out the terminator the literal adds.
    turned.insert(2, QByteArray(exif, sizeof(exif) - 1));
    struct Row
    {
        const char *name;
        QByteArray bytes;
        // The first number caps either side, the second the pixel count, and 0 switches a cap off.
        // A 20 x 10 picture has 200 pixels, so {0, 200} lets it through and {0, 199} refuses it.
        WebImageDecodeOptions options;
        QSize size; // empty: refused
    };
    const QByteArray wide = drawnPng(QSize(20, 10), Qt::red);
    const Row rows[] = {
        {"no caps", wide, {}, QSize(20, 10)},
        {"at the side cap", wide, {20, 0}, QSize(20, 10)},
        {"over the side cap", wide, {19, 0}, QSize()},
        {"over the side cap, upright", drawnPng(QSize(10, 20), Qt::red), {19, 0}, QSize()},
        {"at the pixel cap", wide, {0, 200}, QSize(20, 10)},
        {"over the pixel cap", wide, {0, 199}, QSize()},
        {"not a picture", QByteArray("not a picture"), {}, QSize()},
        {"not a picture, capped", QByteArray("not a picture"), {100, 100}, QSize()},
        {"a turned photo", turned, {}, QSize(10, 20)},
        {"a turned photo under caps", turned, {20, 200}, QSize(10, 20)},
    };
    for (const Row &r : rows) {
        const QImage image = WebImageLoader::decode(r.bytes, r.options);
        // A null QImage reports 0 x 0, while QSize() is -1 x -1, so a refusal is mapped to QSize()
        // before comparing.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), r.size) << r.name;
    }
}

TEST(ImageHelpers, PictureLargerThanItsViewIsScaledDownKeepingProportions)
{
    StandInTest stand;
    stand.http().route("GET", QStringLiteral("/img/wide.png"),
        [](const RecordedRequest &) { return pngReply(QSize(200, 100), Qt::red); });
    QLabel avatar;
    avatar.resize(40, 40);
    bool done = false;
    ImageHelpers::loadImage(&avatar, QUrl(stand.service().httpBase() + "img/wide.png"),
        [&](const WebImageResult &) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The tighter side decides: 40/200 is 0.2 and 40/100 is 0.4, so 200 x 100 shrinks by 0.2 to 40
    // x 20. Measuring in device-independent units keeps this true on high-density screens.
    EXPECT_EQ(avatar.pixmap().deviceIndependentSize(), QSizeF(40, 20));
}

TEST(ImageHelpers, ScrollToTopAndBottom)
{
    QScrollArea empty;
    empty.resize(100, 100);
    ImageHelpers::scrollToBottom(&empty); // no content: nothing happens
    EXPECT_EQ(empty.verticalScrollBar()->value(), 0);

    QScrollArea area;
    area.resize(100, 100);
    auto *content = new QWidget;
    content->setFixedSize(80, 1000);
    area.setWidget(content);
    area.show();
    // The scroll range is set only once the area has been laid out. Without the wait, top and
    // bottom could both be 0.
    ASSERT_TRUE(waitUntil([&] { return area.verticalScrollBar()->maximum() > 0; }));
    ImageHelpers::scrollToBottom(&area);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
    ImageHelpers::scrollToTop(&area);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

TEST(ImageHelpers, BringToFrontRaisesOnlyAChildOfTheParent)
{
    QWidget parent, stranger;
    auto *a = new QWidget(&parent);
    auto *b = new QWidget(&parent);
    auto *c = new QWidget(&parent);
    // Qt keeps siblings in stacking order with the topmost last, and raising a widget moves it to
    // the end. The filter skips children that are not widgets.
    auto order = [&] {
        QList<QObject *> widgets;
        for (QObject *o : parent.children())
            if (o->isWidgetType())
                widgets << o;
        return widgets;
    };
    ImageHelpers::bringToFront(&parent, a);
    EXPECT_EQ(order(), (QList<QObject *> {b, c, a}));
    // Neither call names a real parent and child pair. Had b been raised all the same, the order
    // would be c, a, b.
    ImageHelpers::bringToFront(&parent, &stranger);
    ImageHelpers::bringToFront(&stranger, b);
    EXPECT_EQ(order(), (QList<QObject *> {b, c, a}));
}

TEST(MaskImageView, MaskIsFittedCentredAndRounded)
{
    // The mask is scaled by the smaller of the two side ratios, up as well as down. For 8 x 8 in
    // 100 x 50 that is 6.25, giving 50 x 50 at x = (100 - 50) / 2 = 25. An empty view or mask
    // gives an empty rectangle.
    const struct
    {
        QSize view;
        QSizeF mask;
        QRect want;
    } cases[] = {
        {{40, 40}, {20, 10}, {0, 10, 40, 20}},
        {{40, 40}, {10, 20}, {10, 0, 20, 40}},
        {{40, 40}, {40, 40}, {0, 0, 40, 40}},
        {{100, 50}, {8, 8}, {25, 0, 50, 50}},
        {{41, 40}, {10, 10}, {1, 0, 40, 40}}, // 0.5 rounds away from zero
        {{30, 30}, {0, 0}, {}},
        {{0, 30}, {10, 10}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskImageView::maskRect(c.view, c.mask), c.want)
            << c.view.width() << "x" << c.view.height();
}

TEST(MaskImageView, PaintsTheTintThroughTheMaskOverItsBackground)
{
    // A mask whose left half is opaque and right half transparent.
    QImage mask(20, 20, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            mask.setPixelColor(x, y, Qt::white);

    // The view has the mask's size, so view and mask coordinates match one to one.
    MaskImageView view;
    view.resize(20, 20);
    int imageChanges = 0;
    QObject::connect(&view, &MaskImageView::imageChanged, [&] { ++imageChanges; });
    view.setImage(mask);
    EXPECT_EQ(imageChanges, 1);
    EXPECT_EQ(view.sizeHint(), QSize(20, 20));
    EXPECT_EQ(view.tintColor(), QColor(Qt::black)); // unset tint paints black

    view.setTintColor(QColor(248, 84, 21));
    view.setBackgroundColor(Qt::blue);
    const QImage shot = view.grab().toImage();
    // The mask's own white never shows: x = 2 lies in the opaque half and takes the tint, x = 17
    // in the transparent half and lets the background through.
    EXPECT_EQ(shot.pixelColor(2, 10), QColor(248, 84, 21));
    EXPECT_EQ(shot.pixelColor(17, 10), QColor(Qt::blue));

    MaskImageView empty;
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}

TEST(ImageHelpers, StretchableImagesKeepTheirCapsAndCorners)
{
    // 30 x 30: a red 10-point frame around a green centre.
    QPixmap source(30, 30);
    source.fill(Qt::red);
    {
        // The block ends the painter before the pixmap is used as a source.
        QPainter p(&source);
        p.fillRect(10, 10, 10, 10, Qt::green);
    }
    // The 10-pixel corners keep their size, so the 10 x 10 centre grows to 70 x 40, that is 90 -
    // 20 by 60 - 20.
    const QImage nine
        = ImageHelpers::stretchableImage(source, QSize(90, 60), QMargins(10, 10, 10, 10)).toImage();
    EXPECT_EQ(nine.size(), QSize(90, 60));
    EXPECT_EQ(nine.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(nine.pixelColor(85, 55), QColor(Qt::red));
    EXPECT_EQ(nine.pixelColor(45, 5), QColor(Qt::red)); // top edge stretched
    EXPECT_EQ(nine.pixelColor(45, 30), QColor(Qt::green)); // centre stretched both ways

    // Only the middle column is stretched: 10 + 50 + 10 is 70 wide, and the height stays 30.
    // Sampling at y = 15 crosses the green centre, since the top and bottom rows are red all
    // along.
    const QImage three = ImageHelpers::stretchableImage(source, 10, 50, 10).toImage();
    EXPECT_EQ(three.size(), QSize(70, 30));
    EXPECT_EQ(three.pixelColor(5, 15), QColor(Qt::red));
    EXPECT_EQ(three.pixelColor(35, 15), QColor(Qt::green));
    EXPECT_EQ(three.pixelColor(65, 15), QColor(Qt::red));
}
