#include "messaging/input/ChatTextView.h"
#include "TestSupport.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "messaging/chatlist/ChatlistModel.h"
#include "messaging/input/ShotClearBgButton.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Owner : ChatTextViewDelegate
{
    void sendText(const QString &text) override { sent << "text:" + text; }
    void sendTempClassInvitation(const QString &code) override { sent << "code:" + code; }
    void requestTempClassInvitation() override { sent << "invite"; }
    void toggleStickerList() override { sent << "stickers"; }
    void sendImage(const QString &path) override { sent << "image:" + path; }
    void chooseFile(bool isLocal) override { sent << (isLocal ? "file:local" : "file:cloud"); }
    void hideStickerList() override { sent << "hide stickers"; }
    void inputTextDidChange(const QString &) override { ++changes; }
    QStringList sent;
    int changes = 0;
};

// HOME and the desktop folder under a temporary folder while it lives.
struct TempHome
{
    QTemporaryDir dir;
    QByteArray oldHome = qgetenv("HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    TempHome()
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    ~TempHome()
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QString screenshot(const QString &name, int w = 40, int h = 20)
    {
        const QString path = dir.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        return path;
    }
};

class ChatTextViewTest : public ::testing::Test
{
protected:
    ChatTextViewTest()
    {
        bar.delegate = &owner;
        bar.resize(600, 150);
        bar.show();
    }
    void type(const QString &text) { QTest::keyClicks(bar.mainTextF(), text); }
    void enter() { QTest::keyClick(bar.mainTextF(), Qt::Key_Return); }

    TempHome home;
    Owner owner;
    ChatTextView bar {false};
};

} // namespace

TEST_F(ChatTextViewTest, EnterSendsThePictureThenTheTextAroundIt)
{
    type("ab");
    bar.insertScreenshot(home.screenshot("one.png"), 2.0);
    ASSERT_TRUE(bar.localImgPath);
    const QString saved = *bar.localImgPath;
    EXPECT_TRUE(saved.startsWith(QDir::homePath()));
    EXPECT_TRUE(saved.contains("/TaliroT/SendImages/"));
    EXPECT_TRUE(saved.endsWith(".png"));
    EXPECT_FALSE(QImage(saved).isNull());
    type("cd");
    enter();
    EXPECT_EQ(owner.sent, (QStringList {"image:" + saved, "text:ab", "text:cd"}));
    EXPECT_TRUE(bar.mainTextF()->toPlainText().isEmpty());
    EXPECT_FALSE(bar.localImgPath); // cleared once sent

    // A picture alone sends only itself; Enter on nothing sends nothing.
    owner.sent.clear();
    bar.insertScreenshot(home.screenshot("two.png"), 2.0);
    const QString second = *bar.localImgPath;
    enter();
    enter();
    EXPECT_EQ(owner.sent, (QStringList {"image:" + second}));
}

TEST_F(ChatTextViewTest, WhiteSpaceLineBreaksAndSecondScreenshots)
{
    struct Case
    {
        QString text;
        QStringList sent;
    } cases[] = {
        {" \t ", {}},
        {"\u3000", {"text:\u3000"}},
        {"  a b ", {"text:  a b "}},
    };
    for (const Case &c : cases) {
        owner.sent.clear();
        bar.mainTextF()->setPlainText(c.text);
        enter();
        EXPECT_EQ(owner.sent, c.sent) << c.text.toStdString();
        EXPECT_TRUE(bar.mainTextF()->toPlainText().isEmpty());
    }

    // Ctrl+Return breaks the line; the break is sent with the text.
    owner.sent.clear();
    type("x");
    QTest::keyClick(bar.mainTextF(), Qt::Key_Return, Qt::ControlModifier);
    type("y");
    EXPECT_TRUE(owner.sent.isEmpty());
    QTest::keyClick(bar.mainTextF(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(owner.sent, (QStringList {"text:x\ny"}));
    EXPECT_EQ(bar.bottomTips()->text(), "Enter发送，Ctrl+Enter 换行");

    // A second screenshot replaces the first, whose place stays in the text.
    owner.sent.clear();
    type("a");
    bar.insertScreenshot(home.screenshot("one.png"), 2.0);
    type("b");
    bar.insertScreenshot(home.screenshot("two.png"), 2.0);
    const QString second = *bar.localImgPath;
    enter();
    EXPECT_EQ(owner.sent, (QStringList {"image:" + second, QString("text:a\uFFFCb")}));
}

TEST_F(ChatTextViewTest, APictureWithoutItsOwnFileNeverSendsAnOlderScreenshot)
{
    // A screenshot whose copy cannot be written: the picture shows, nothing
    // of it is sent, and the notice tells where to look.
    bar.insertScreenshot(home.screenshot("ok.png"), 2.0);
    const QString older = *bar.localImgPath;
    bar.mainTextF()->clear();
    const QString desktop = QFileInfo(older).dir().absolutePath();
    QDir(desktop).removeRecursively();
    QFile blocker(QFileInfo(desktop).dir().filePath("SendImages"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
    blocker.close();
    type("t");
    bar.insertScreenshot(home.screenshot("fails.png"), 2.0);
    EXPECT_FALSE(bar.localImgPath);
    DJTipHUD::dismiss();
    enter();
    EXPECT_EQ(owner.sent, (QStringList {"text:t"}));
    // Still unwritable on Return: it stays in the field, and the teacher is told.
    EXPECT_EQ(bar.mainTextF()->toPlainText(), QString(QChar(0xFFFC)));
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "发送图片消息失败:图片无法保存");
    DJTipHUD::dismiss();

    // Pasted pictures get files of their own on Return and are sent with
    // the text around them.
    owner.sent.clear();
    QFile::remove(blocker.fileName());
    bar.insertScreenshot(home.screenshot("ok2.png"), 2.0);
    ASSERT_TRUE(bar.localImgPath);
    bar.mainTextF()->clear();
    const auto paste = [&](const QColor &colour) {
        QMimeData mime;
        QImage pasted(10, 10, QImage::Format_RGB32);
        pasted.fill(colour);
        mime.setImageData(pasted);
        bar.mainTextF()->insertFromMimeData(&mime);
    };
    // The field taking the keyboard (at any time) tells the owner too: not a send.
    const auto sends = [&] {
        QStringList out = owner.sent;
        out.removeAll("hide stickers");
        return out;
    };
    type("p");
    paste(Qt::blue);
    paste(Qt::green);
    type("q");
    enter();
    // The files are written away from the window's thread: the field is
    // free at once, and the Return's messages go once they are written,
    // before those of a later Return.
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_TRUE(bar.mainTextF()->toPlainText().isEmpty());
    type("r");
    enter();
    ASSERT_TRUE(waitUntil([&] { return sends().size() == 5; }));
    // The first picture's place stays in the text before the last one.
    EXPECT_EQ(sends().mid(2), (QStringList {QString("text:p\uFFFC"), "text:q", "text:r"}));
    QStringList files;
    for (const QString &sent : sends().mid(0, 2)) {
        ASSERT_TRUE(sent.startsWith("image:" + QDir::homePath())) << sent.toStdString();
        files << sent.mid(6);
    }
    EXPECT_NE(files[0], files[1]);
    EXPECT_EQ(QImage(files[0]).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(QImage(files[1]).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(bar.mainTextF()->toPlainText().isEmpty());

    // Pasted rich text arrives plain.
    owner.sent.clear();
    QMimeData html;
    html.setHtml("<b>bold</b>");
    html.setText("bold");
    bar.mainTextF()->insertFromMimeData(&html);
    enter();
    EXPECT_EQ(owner.sent, (QStringList {"text:bold"}));
}

TEST_F(ChatTextViewTest, ButtonsAndFocusGoToTheOwner)
{
    bar.button(10)->click();
    Global::shared().sendlocalFile = false;
    bar.button(12)->click();
    Global::shared().sendlocalFile = true;
    bar.button(12)->click();
    bar.button(11)->click(); // no screenshot tool: nothing
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    bar.mainTextF()->setFocus();
    EXPECT_EQ(owner.sent, (QStringList {"stickers", "file:cloud", "file:local", "hide stickers"}));
    type("ab");
    EXPECT_EQ(owner.changes, 2);

    // The screenshot tool's picture is put into the text.
    bar.startScreenshot = [&](std::function<void(const QString &, double)> done) {
        done(home.screenshot("shot.png"), 2.0);
    };
    bar.button(11)->click();
    EXPECT_TRUE(bar.localImgPath);
    EXPECT_EQ(ChatTextView::outgoing(*bar.mainTextF()->document()).images.size(), 1);
}

namespace {

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString &name)
{
    return QImage(":/images/" + name + ".png").convertToFormat(QImage::Format_ARGB32);
}

// Pixels that are not the widget's own background.
int inkedPixels(const QImage &image, QRgb background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background;
    return n;
}

struct Hovers : ShotButtonDelegate
{
    void shotButtonHover(bool entered, int tag) override
    {
        seen << QString("%1:%2").arg(entered ? "in" : "out").arg(tag);
    }
    QStringList seen;
};

} // namespace

TEST(ChatInputArtTest, EveryPictureTheBarAndTheBubblesNameIsThere)
{
    for (const char *name : {"emotion_normal", "emotionBtn_selected", "emotionBtn",
             "chatScreenshotBtn", "chatScreenshotBtn_selected", "chatScreenShotGray",
             "chatsendFileBtn", "chatsendFileBtn_selected", "chatTempclass",
             "chatTempclass_selected", "tempClassBubble_me", "textBubbleInRoom_me", "textBubble_me",
             "textBubbleInRoom_others", "textBubble_others"}) {
        const QImage image = resourceImage(name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(inkedPixels(image, qRgba(0, 0, 0, 0)), image.width()) << name;
    }
    // Bubble backgrounds leave room for their 20-point caps on every side.
    for (const char *name : {"tempClassBubble_me", "textBubble_others", "textBubbleInRoom_me"}) {
        const QImage image = resourceImage(name);
        EXPECT_GT(image.width(), 40) << name;
        EXPECT_GT(image.height(), 40) << name;
    }
}

TEST(ChatInputArtTest, ToolButtonsShowTheirPicturesByPlaceAndHover)
{
    struct Case
    {
        bool inRoom;
        const char *shot;
    } cases[] = {{false, "chatScreenshotBtn"}, {true, "chatScreenShotGray"}};
    for (const Case &c : cases) {
        ChatTextView bar(c.inRoom);
        bar.resize(600, 150);
        bar.show();
        ShotClearBgButton *shot = bar.screenShotBtn();
        ASSERT_EQ(bar.button(11), shot);
        EXPECT_EQ(iconImage(shot->icon()), resourceImage(c.shot)) << c.inRoom;
        EXPECT_EQ(iconImage(bar.fileBtn()->icon()), resourceImage("chatsendFileBtn"));
        EXPECT_EQ(bar.fileBtn()->tag, 12);
        EXPECT_EQ(shot->tag, 11);

        // Hovering tells the delegate and swaps the picture; the bar's
        // background stays (no hover colour painted over it).
        Hovers hovers;
        shot->delegate = &hovers;
        bar.fileBtn()->delegate = &hovers;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(shot, &enter);
        EXPECT_EQ(iconImage(shot->icon()), resourceImage("chatScreenshotBtn_selected"));
        EXPECT_EQ(shot->backgroundColor().alpha(), 0);
        QCoreApplication::sendEvent(shot, &leave);
        EXPECT_EQ(iconImage(shot->icon()), resourceImage(c.shot));
        QCoreApplication::sendEvent(bar.fileBtn(), &enter);
        EXPECT_EQ(bar.fileBtn()->backgroundColor(), QColor(Qt::white));
        QCoreApplication::sendEvent(bar.fileBtn(), &leave);
        EXPECT_EQ(bar.fileBtn()->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(hovers.seen, (QStringList {"in:11", "out:11", "in:12", "out:12"}));

        // The sticker and classroom buttons draw a picture, another one
        // while held down.
        for (QPushButton *b : {bar.emotionBtn(), bar.tempClassBtn()}) {
            const QImage up = b->grab().toImage();
            EXPECT_GT(inkedPixels(up, up.pixel(0, 0)), 20);
            b->setDown(true);
            EXPECT_NE(b->grab().toImage(), up);
            b->setDown(false);
        }
    }
}

TEST_F(ChatTextViewTest, TheFieldAndTheHintSitWhereTheBarPutsThem)
{
    bar.resize(600, 200);
    ASSERT_TRUE(waitForQueuedWork()); // the layout it asked for
    const QRect field = bar.mainTextF()->geometry();
    EXPECT_EQ(field.top(), 40);
    EXPECT_EQ(field.left(), 20);
    EXPECT_EQ(bar.width() - field.right() - 1, 20);
    EXPECT_EQ(bar.height() - field.bottom() - 1, 10);
    const QRect tips(bar.bottomTips()->mapTo(&bar, QPoint(0, 0)), bar.bottomTips()->size());
    EXPECT_EQ(tips.height(), 20);
    EXPECT_EQ(bar.height() - tips.bottom() - 1, 20);
    // The text ends 50 from the bar's right edge.
    EXPECT_EQ(bar.width() - (tips.right() + 1 - bar.bottomTips()->contentsMargins().right()), 50);
    EXPECT_EQ(bar.bottomTips()->text(), "Enter发送，Ctrl+Enter 换行");
    // The four buttons, 7 below the bar's top.
    EXPECT_EQ(bar.emotionBtn()->geometry(), QRect(24, 7, 24, 24));
    EXPECT_EQ(bar.screenShotBtn()->geometry(), QRect(64, 7, 24, 24));
    EXPECT_EQ(bar.fileBtn()->geometry(), QRect(104, 7, 24, 24));
    EXPECT_EQ(bar.tempClassBtn()->geometry(), QRect(600 - 24 - 80, 7, 80, 24));
}

namespace {

// Whether text drawn in the font has colour in it: a colour emoji does, an
// empty box or a grey outline does not.
bool drawsInColour(const QFont &font, const QString &text)
{
    QImage image(96, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).hsvSaturation() > 120)
                return true;
    return false;
}

} // namespace

// 👍 and 🎉 show as themselves in the bubbles and the input, not as empty
// boxes, where the colour emoji font the setup installs is there.
TEST_F(ChatTextViewTest, EmojiShowInColourInTheBubblesAndTheInput)
{
    // Named after the text's own font, whatever the system's fallback is.
    for (const QFont &font : {ChatlistModel::textFont(), bar.mainTextF()->font()})
        EXPECT_TRUE(font.families().endsWith(QStringLiteral("Noto Color Emoji")))
            << font.families().join(',').toStdString();
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "no colour emoji font installed";
    for (const QString &sign : {QStringLiteral("👍"), QStringLiteral("🎉")}) {
        EXPECT_TRUE(drawsInColour(ChatlistModel::textFont(), sign)) << sign.toStdString();
        EXPECT_TRUE(drawsInColour(bar.mainTextF()->font(), sign)) << sign.toStdString();
    }
}

// A large picture pasted shows in the input smoothly scaled to the size it
// shows at (fine detail greys out rather than breaking into stripes), and
// what goes out is still the picture whole.
TEST_F(ChatTextViewTest, ALargePastedPictureShowsScaledDownAndGoesWhole)
{
    QImage stripes(2400, 1200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QMimeData clipboard;
    clipboard.setImageData(stripes);
    bar.mainTextF()->insertFromMimeData(&clipboard);
    QWidget *shown = bar.mainTextF()->viewport();
    const auto grey = [&] {
        const QImage seen = shown->grab().toImage();
        for (const QPoint at : {QPoint(60, 30), QPoint(151, 60), QPoint(240, 90)}) {
            const int g = qGray(seen.pixel(at));
            if (g < 64 || g > 192)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(grey));

    enter();
    const auto sentPicture = [&] { return owner.sent.filter(QStringLiteral("image:")); };
    ASSERT_TRUE(waitUntil([&] { return !sentPicture().isEmpty(); }));
    EXPECT_EQ(QImage(sentPicture().first().mid(6)).size(), stripes.size());
}
