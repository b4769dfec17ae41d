// A picture's reload button: a picture whose image did not arrive is
// fetched again from its address, whatever tool is chosen; a picture with
// no address yet keeps the image it has.
#include "ToolsFixture.h"
#include "DrawnPng.h"
#include "TestSupport.h"
#include "app/helpers/WebImageLoader.h"
#include "classroom-service/ClassroomService.h"
#include "classroom-service/StandInHttpServer.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QUuid>

using namespace ProtoMsg;

namespace {

class PictureReloadTest : public ToolsFixture
{
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        ToolsFixture::TearDown();
    }

    // The middle of the reload button of a picture at a frame in percent of
    // this 1000-point page: 15 points square, on the top edge, 20 points in
    // from the right.
    static QPointF reloadButtonOf(const QRectF &percent)
    {
        const QRectF f(percent.topLeft() * 10, percent.size() * 10);
        return QPointF(f.right() - 20 - 7.5, f.top() + 7.5);
    }

    StandInTest stand;
};

} // namespace

TEST_F(PictureReloadTest, AFailedPictureIsFetchedAgainByItsReloadButtonWithAnyTool)
{
    // A fresh address each run: the loader keeps what it fetched.
    const QString path = QStringLiteral("/pictures/")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    stand.http().route("GET", path,
        [](const RecordedRequest &) { return pngReply(QSize(40, 20), Qt::darkCyan); });
    StandInReply missing;
    missing.status = 404;
    missing.contentType = "text/plain";
    stand.http().script("GET", path, missing);
    const QString url = stand.service().httpBase() + path.mid(1);

    const QRectF frame(10, 10, 30, 20);
    auto m = msg<CanvasImage>("1@doc", "pic");
    m.set_url(url.toStdString());
    m.set_x(float(frame.x())), m.set_y(float(frame.y()));
    m.set_w(float(frame.width())), m.set_h(float(frame.height()));
    vc->receiveImageAdd(socket(), &m);
    auto picture = view->localImgArr.first(QStringLiteral("pic"));
    ASSERT_TRUE(picture);
    // Waiting on the same address: the loader answers its waiters in turn,
    // so the picture has had its failure when this one has.
    bool failed = false;
    WebImageLoader::shared().load(
        QUrl(url), view, [&](const WebImageResult &r) { failed = !r.ok(); });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    ASSERT_TRUE(picture->image.isNull());
    // Meanwhile it shows the program's placeholder picture in the middle of
    // its frame, unscaled, and paints nothing else of the frame but the
    // reload button.
    const QImage placeholder(QStringLiteral(":/images/bg_image.png"));
    ASSERT_FALSE(placeholder.isNull());
    QImage shown(1000, 600, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    {
        QPainter painter(&shown);
        picture->paint(painter, 10);
    }
    const QPoint middle(250, 200);
    const QPoint placeholderMiddle(placeholder.width() / 2, placeholder.height() / 2);
    for (QPoint d : {QPoint(0, 0), QPoint(-20, -20), QPoint(20, 20)})
        EXPECT_EQ(shown.pixelColor(middle + d).rgba(),
            placeholder.pixelColor(placeholderMiddle + d).rgba());
    for (QPoint empty : {QPoint(105, 295), QPoint(395, 295), QPoint(105, 105)})
        EXPECT_EQ(shown.pixelColor(empty).alpha(), 0);

    QHelpEvent tip(QEvent::ToolTip, reloadButtonOf(frame).toPoint(),
        view->mapToGlobal(reloadButtonOf(frame).toPoint()));
    QCoreApplication::sendEvent(view, &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("刷新图片"));

    // With the pen: the press is the button's, not the start of a stroke.
    gesture(DrawType::drawing, reloadButtonOf(frame), {reloadButtonOf(frame) + QPointF(5, 40)});
    EXPECT_TRUE(view->drawLayerArr.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !picture->image.isNull(); }));
    EXPECT_EQ(picture->image.size(), QSize(40, 20));
    EXPECT_EQ(stand.http().requestsTo(path).size(), 2);
    EXPECT_EQ(picture->frame, frame);
}

TEST_F(PictureReloadTest, APictureWithoutAnAddressKeepsItsImage)
{
    // A teacher's picture before its upload returned: a file's image, no
    // address to fetch.
    const QRectF frame(10, 40, 30, 20);
    auto local = view->addPicture(QStringLiteral("local"), QString(), frame, 1);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    local->image = image;
    click(DrawType::selected, reloadButtonOf(frame));
    EXPECT_EQ(local->image, image);
    EXPECT_TRUE(stand.http().requests().empty());
}
