#include "app/helpers/RowPictures.h"
#include "DrawnPng.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class RowPicturesTest : public ::testing::Test
{
protected:
    // The routes are in place before a test body can ask for anything. Red is 8 × 4 and blue 8 ×
    // 8, so only red has to change its shape to fill a square.
    RowPicturesTest()
    {
        stand.http().route("GET", QStringLiteral("/img/red.png"),
            [](const RecordedRequest &) { return pngReply(QSize(8, 4), Qt::red, 100); });
        stand.http().route("GET", QStringLiteral("/img/blue.png"),
            [](const RecordedRequest &) { return pngReply(QSize(8, 8), Qt::blue); });
        stand.http().route("GET", QStringLiteral("/img/missing.png"), [](const RecordedRequest &) {
            StandInReply r;
            r.status = 404;
            r.contentType = "text/plain";
            r.body = "not found";
            return r;
        });
    }
    QString address(const char *path) { return stand.service().httpBase() + QLatin1String(path); }
    // Tests pass paths without the leading slash, because address() appends them to httpBase().
    // The service records them with it, so "img/red.png" is looked up here as "/img/red.png".
    qsizetype requestsTo(const char *path)
    {
        return stand.http().requestsTo(QLatin1Char('/') + QLatin1String(path)).size();
    }

    StandInTest stand;
};

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// What the lists differ in: the contacts load the service's web addresses,
// the chats whatever absolute address a profile carries.
TEST(RowPictureAddresses, EachListLoadsItsOwnKindOfAddress)
{
    // The ftp and file rows tell the two kinds apart: both are absolute and neither is web. The
    // upper-case row holds the scheme check to ignoring case.
    const struct
    {
        const char *address;
        bool web;
        bool absolute;
    } cases[] = {
        {"https://example.com/a.png", true, true},
        {"http://127.0.0.1:1/a.png", true, true},
        {"HTTP://example.com/a.png", true, true},
        {"ftp://example.com/a.png", false, true},
        {"file:///tmp/a.png", false, true},
        {"avatars/a.png", false, false},
        {"not an address", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(RowPictures::accepts(RowPictures::Addresses::web, address), c.web) << c.address;
        EXPECT_EQ(RowPictures::accepts(RowPictures::Addresses::absolute, address), c.absolute)
            << c.address;
        // An address a list does not load is never asked for.
        for (const auto which : {RowPictures::Addresses::web, RowPictures::Addresses::absolute}) {
            // Accepted addresses are skipped, since asking for one could send a real request to an
            // outside host.
            if (RowPictures::accepts(which, address))
                continue;
            RowPictures pictures(which);
            EXPECT_EQ(pictures.picture(address, 30).state, RowPictures::State::none) << c.address;
            EXPECT_TRUE(pictures.image(address).isNull()) << c.address;
        }
    }
}

TEST_F(RowPicturesTest, OneLoadPerAddressThenEachSizeMadeOnce)
{
    RowPictures pictures(RowPictures::Addresses::web);
    QSignalSpy settled(&pictures, &RowPictures::settled);
    const QString red = address("img/red.png");

    // Rows ask on every paint while the picture is on its way.
    for (int paint = 0; paint < 3; ++paint) {
        // Three rounds of two asks make six for one address, and the single request counted below
        // shows that they all join the same load.
        EXPECT_EQ(pictures.picture(red, 30).state, RowPictures::State::loading);
        EXPECT_TRUE(pictures.image(red).isNull());
    }
    ASSERT_TRUE(waitUntil([&] { return !settled.isEmpty(); }));
    ASSERT_EQ(settled.size(), 1);
    // The signal carries the address, so a listener can tell which picture has settled.
    EXPECT_EQ(settled[0][0].toString(), red);
    EXPECT_EQ(requestsTo("img/red.png"), 1);

    // The whole picture as loaded, and squares at the sides rows paint.
    EXPECT_EQ(pictures.image(red).size(), QSize(8, 4));
    const RowPictures::Picture at30 = pictures.picture(red, 30);
    EXPECT_EQ(at30.state, RowPictures::State::loaded);
    EXPECT_EQ(at30.pixmap.size(), QSize(30, 30));
    EXPECT_EQ(centre(at30.pixmap.toImage()), QColor(Qt::red));
    // Copies of a pixmap share a cacheKey() and a newly made one gets its own, so equal keys prove
    // that the second ask got the same square back, not a fresh one that looks alike.
    EXPECT_EQ(pictures.picture(red, 30).pixmap.cacheKey(), at30.pixmap.cacheKey());
    EXPECT_EQ(pictures.picture(red, 20).pixmap.size(), QSize(20, 20));

    // Another list finds it loaded at once: no request, no announcement.
    RowPictures chat(RowPictures::Addresses::absolute);
    QSignalSpy chatSettled(&chat, &RowPictures::settled);
    EXPECT_EQ(chat.image(red).size(), QSize(8, 4));
    EXPECT_EQ(chat.picture(red, 40).state, RowPictures::State::loaded);
    EXPECT_TRUE(chatSettled.isEmpty());
    EXPECT_EQ(requestsTo("img/red.png"), 1);
}

TEST_F(RowPicturesTest, AFailedAddressIsAnnouncedOnceAndNeverAskedAgain)
{
    RowPictures pictures(RowPictures::Addresses::absolute);
    QSignalSpy settled(&pictures, &RowPictures::settled);
    const QString missing = address("img/missing.png");
    // image() starts the load by itself here; picture() has not been asked for this address yet.
    EXPECT_TRUE(pictures.image(missing).isNull());
    ASSERT_TRUE(waitUntil([&] { return !settled.isEmpty(); }));
    EXPECT_EQ(pictures.picture(missing, 30).state, RowPictures::State::failed);

    // Painted again and again, then a later picture proves no second load ran.
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_TRUE(pictures.image(missing).isNull());
    const QString blue = address("img/blue.png");
    pictures.image(blue);
    ASSERT_TRUE(waitUntil([&] { return settled.size() == 2; }));
    // A second announcement of the missing address would have taken this place.
    EXPECT_EQ(settled[1][0].toString(), blue);
    EXPECT_EQ(requestsTo("img/missing.png"), 1);
    EXPECT_EQ(centre(pictures.image(blue)), QColor(Qt::blue));
}

TEST_F(RowPicturesTest, AListGoneBeforeItsPictureArrivesHearsNothing)
{
    const QString red = address("img/red.png");
    auto *gone = new RowPictures(RowPictures::Addresses::web);
    int goneSettled = 0;
    QObject::connect(gone, &RowPictures::settled, [&] { ++goneSettled; });
    gone->picture(red, 30);
    // The load begun by this list is still under way when the list goes. The count of one request
    // at the end shows that the deletion neither stops that load nor makes the witness start
    // another.
    delete gone;

    // A list still showing the address waits on the same load.
    RowPictures witness(RowPictures::Addresses::web);
    QSignalSpy settled(&witness, &RowPictures::settled);
    EXPECT_EQ(witness.picture(red, 30).state, RowPictures::State::loading);
    ASSERT_TRUE(waitUntil([&] { return !settled.isEmpty(); }));
    EXPECT_EQ(witness.picture(red, 30).state, RowPictures::State::loaded);
    // The witness has been told by now, so the picture has arrived and a stray announcement from
    // the deleted list would have been counted.
    EXPECT_EQ(goneSettled, 0);
    EXPECT_EQ(requestsTo("img/red.png"), 1);
}

TEST(RowPictureRounding, CutRoundAtTheDrawnSizeOncePerPictureAndSize)
{
    QImage red(60, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(60, 60, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const struct
    {
        QSize size;
        qreal dpr;
        // The size multiplied by the ratio: 24 × 1.5 = 36 pixels a side.
        QSize pixels;
    } cases[] = {
        {{40, 40}, 1.0, {40, 40}},
        {{40, 40}, 2.0, {80, 80}},
        {{24, 24}, 1.5, {36, 36}},
    };
    for (const auto &c : cases) {
        // Both pictures are cut at the same size and ratio, so a cache that looked only at those
        // would hand blue the red cut and fail on the centre colour.
        for (const QImage &picture : {red, blue}) {
            const QImage round = RowPictures::round(picture, c.size, c.dpr);
            EXPECT_EQ(round.size(), c.pixels) << c.pixels.width();
            EXPECT_EQ(round.devicePixelRatio(), c.dpr);
            // Each picture is one flat colour, so its first pixel gives the colour expected at the
            // centre. The corner check below works at the smallest cut too: with 36 pixels a side
            // the circle's radius is 18, while the middle of pixel (1, 1) lies about 23 from the
            // centre.
            EXPECT_EQ(centre(round), picture.pixelColor(0, 0)) << c.pixels.width();
            // The square's corner stays clear: rows show through.
            EXPECT_EQ(round.pixelColor(1, 1).alpha(), 0) << c.pixels.width();
            // Asking again with the same picture, size and ratio must give back the image already
            // cut, which the equal key shows.
            EXPECT_EQ(RowPictures::round(picture, c.size, c.dpr).cacheKey(), round.cacheKey());
        }
    }
}
