/*
 * Runs web windows through a real event loop and checks how they open, replace one another and
 * close. A test creates a WKWindowVC, puts a widget in relateContentVC, calls attachRelateContent
 * and then shows the window with showAlone or showWindow. Closing destroys objects only after
 * control returns to the event loop, so the tests hold QPointers and wait for them to turn null.
 * The list from WKWindowVC::webWindows() is shared by all the tests, so the fixture empties it
 * after each one.
 */
#include "PageScript.h"
#include "TestSupport.h"
#include "app/controls/CloseButton.h"
#include "web/StudyReportVC.h"
#include "web/WKWindow.h"
#include "players/ScheduleVideoVC.h"

#include <QApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QScreen>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A content that counts its teardowns where the test can read them after
// the window took the content along.
class CountingContent : public QWidget, public WebWindowContent
{
public:
    explicit CountingContent(std::shared_ptr<int> teardowns)
        : m_teardowns(std::move(teardowns))
    {
    }
    // Counts instead of setting a flag, so a second call for the same content shows up as 2 where
    // a test expects 1.
    void webWindowWillClose() override { ++*m_teardowns; }

private:
    // Shared: a window the test leaves open is closed after the test's own
    // count is gone.
    std::shared_ptr<int> m_teardowns;
};

// The pointers turn null as the window's parts are destroyed, while teardowns stays readable
// through this copy.
struct Opened
{
    QPointer<WKWindowVC> vc;
    QPointer<CountingContent> content;
    std::shared_ptr<int> teardowns = std::make_shared<int>(0);
};

// Leaves the window unshown, so each test picks how to show it, or doesn't show it at all.
Opened openCounting()
{
    Opened o;
    o.vc = new WKWindowVC;
    o.content = new CountingContent(o.teardowns);
    // attachRelateContent takes no argument, so the content has to be in place before the call.
    o.vc->relateContentVC = o.content.data();
    o.vc->attachRelateContent();
    return o;
}

class WebWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (WKWindow *w : WKWindowVC::webWindows())
            w->close();
        // Waits for the closed windows to leave the list; one left over would upset the next
        // test's window counts.
        EXPECT_TRUE(waitUntil([] { return WKWindowVC::webWindows().isEmpty(); }));
    }
};

} // namespace

TEST_F(WebWindowTest, ShowingOneClosesTheOthersAndTearsTheirContentDown)
{
    Opened first = openCounting();
    first.vc->showAlone();
    first.vc->center();
    ASSERT_TRUE(first.vc->window()->isVisible());
    // Taken now because the window can't be reached through first.vc once the controller is gone.
    QPointer<WKWindow> firstWindow = first.vc->window();
    // Showing the same one again leaves it open.
    first.vc->showAlone();
    EXPECT_TRUE(firstWindow->isVisible());
    EXPECT_EQ(*first.teardowns, 0);

    Opened second = openCounting();
    second.vc->showAlone();
    // Read without a wait: the content is told within showAlone itself, while the objects go
    // later.
    EXPECT_EQ(*first.teardowns, 1);
    ASSERT_TRUE(waitUntil([&] { return !first.vc && !firstWindow && !first.content; }));
    EXPECT_TRUE(second.vc->window()->isVisible());
    EXPECT_EQ(*second.teardowns, 0);
    EXPECT_EQ(WKWindowVC::webWindows().size(), 1);
}

TEST_F(WebWindowTest, TheContentHasRoundedCornersAtEverySize)
{
    Opened o = openCounting();
    o.vc->showAlone();
    WKWindow *w = o.vc->window();
    // With the 800x400 minimum, the sizes are 800x400 and 800x500. A mask left over from the first
    // would miss the lower points of the second, such as (798, 493).
    for (QSize size : {w->minimumSize(), w->minimumSize() + QSize(0, 100)}) {
        SCOPED_TRACE(size.height());
        w->resize(size);
        ASSERT_TRUE(waitUntil([&] { return o.content->size() == w->size(); }));
        const QRegion shape = o.content->mask();
        const QRect r = o.content->rect();
        // QRect's right() and bottom() are the last pixels inside, so at 800x400 the bottom right
        // corner is (799, 399), a pixel the mask must cut.
        for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
        // Points close to the corners limit how much the rounding may cut: at 800x400 the last two
        // are (793, 1) and (798, 393).
        for (QPoint inside : {r.center(), QPoint(6, 1), QPoint(1, 6), QPoint(r.right() - 6, 1),
                 QPoint(r.right() - 1, r.bottom() - 6)})
            EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    }
}

TEST_F(WebWindowTest, SizeLimitsAndAControllerNeverShownTakesItsWindowAlong)
{
    Opened o = openCounting();
    WKWindow *w = o.vc->window();
    EXPECT_EQ(w->minimumSize(), QSize(800, 400));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        EXPECT_EQ(w->maximumSize(), screen->geometry().size());
    }
    EXPECT_EQ(w->objectName(), QStringLiteral("wkWindow"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);

    QPointer<WKWindow> window = w;
    // Ownership checked from the controller's side: deleting it takes the window and content along
    // at once, so no wait is needed.
    delete o.vc.data();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(o.content.isNull());
}

TEST_F(WebWindowTest, LessonVideosOpenAloneEachWithItsOwnPlayer)
{
    // A file that is neither video nor sound gives null and must leave no window in the list.
    EXPECT_EQ(
        ScheduleVideoVC::open(QStringLiteral("https://media.example/notes.docx"), {}), nullptr);
    EXPECT_TRUE(WKWindowVC::webWindows().isEmpty());

    QPointer<WKWindowVC> first
        = ScheduleVideoVC::open(QStringLiteral("http://127.0.0.1:1/a.mp4"), QString());
    ASSERT_TRUE(first);
    auto *firstContent = qobject_cast<ScheduleVideoVC *>(first->relateContentVC.data());
    ASSERT_TRUE(firstContent);
    // No title was passed, so the label shows the default one.
    EXPECT_EQ(firstContent->titleLabel()->text(), QStringLiteral("音视频播放器"));
    EXPECT_TRUE(firstContent->closeButton()->isHidden());
    QPointer<QMediaPlayer> firstPlayer = firstContent->player();
    EXPECT_EQ(firstPlayer->source(), QUrl(QStringLiteral("http://127.0.0.1:1/a.mp4")));
    EXPECT_NE(firstPlayer->playbackState(), QMediaPlayer::PlayingState);

    // A sound opens in the same kind of window and replaces the video's.
    QPointer<WKWindowVC> second = ScheduleVideoVC::open(
        QStringLiteral("http://127.0.0.1:1/b.mp3"), QStringLiteral("第二课 <b>听力</b>"));
    ASSERT_TRUE(second);
    auto *secondContent = qobject_cast<ScheduleVideoVC *>(second->relateContentVC.data());
    EXPECT_EQ(secondContent->titleLabel()->text(), QStringLiteral("第二课 <b>听力</b>"));
    // With QLabel's default AutoText the tags in this title would be rendered as bold; plain text
    // shows them as typed.
    EXPECT_EQ(secondContent->titleLabel()->textFormat(), Qt::PlainText);
    ASSERT_TRUE(waitUntil([&] { return !first; }));
    EXPECT_NE(secondContent->player(), firstPlayer.data());
    EXPECT_EQ(secondContent->player()->source(), QUrl(QStringLiteral("http://127.0.0.1:1/b.mp3")));
    EXPECT_TRUE(second->window()->isVisible());
}

TEST_F(WebWindowTest, ClosingALessonVideoStopsItsPlayer)
{
    QPointer<WKWindowVC> vc
        = ScheduleVideoVC::open(QStringLiteral("http://127.0.0.1:1/a.mp4"), QString());
    ASSERT_TRUE(vc);
    auto *content = qobject_cast<ScheduleVideoVC *>(vc->relateContentVC.data());
    QMediaPlayer *player = content->player();
    // Set by a direct connection inside closeWindow, so it can be checked before the event loop
    // runs. It follows the last source set, so a new URL after the clearing would turn it false
    // again.
    bool cleared = false;
    QObject::connect(
        player, &QMediaPlayer::sourceChanged, [&](const QUrl &u) { cleared = u.isEmpty(); });
    content->closeWindow();
    EXPECT_TRUE(cleared);
    ASSERT_TRUE(waitUntil([&] { return !vc; }));
    EXPECT_TRUE(WKWindowVC::webWindows().isEmpty());
}

TEST_F(WebWindowTest, AReportsCloseDialogClosesEveryWebWindowAndNothingElseDoes)
{
    // Must be set before the first web view starts the engine, which reads it at startup.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    auto *vc = new WKWindowVC;
    QPointer<StudyReportVC> report = new StudyReportVC;
    vc->relateContentVC = report.data();
    vc->attachRelateContent();
    vc->showWindow();
    // Made after the report showed: a second web window at the same time.
    Opened other = openCounting();
    // The second window was never shown, yet it counts: the list holds windows from their
    // creation.
    ASSERT_EQ(WKWindowVC::webWindows().size(), 2);

    // Posts that differ from "closeDialog" in any way, then the one that
    // closes; the page title tells the test the posts were made.
    report->wkView()->setHtml(QStringLiteral(R"(<html><body><script>
        var h = window.webkit.messageHandlers.sendMessage;
        h.postMessage('CloseDialog'); h.postMessage('closeDialog '); h.postMessage({ a: 'closeDialog' });
        document.title = 'posted';
        </script></body></html>)"),
        QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(
        waitUntil([&] { return report->wkView()->title() == QStringLiteral("posted"); }));
    // The title may arrive before the posts are handled. Without this wait, the count of 2 could
    // pass only because nothing had been processed yet.
    ASSERT_TRUE(pagePostsHandled(report->wkView()->page()));
    EXPECT_EQ(WKWindowVC::webWindows().size(), 2);

    // The same handler as before, now with the exact string, so the text alone decides whether the
    // windows close.
    report->wkView()->page()->runJavaScript(
        QStringLiteral("window.webkit.messageHandlers.sendMessage.postMessage('closeDialog')"));
    ASSERT_TRUE(waitUntil([&] { return WKWindowVC::webWindows().isEmpty(); }));
    EXPECT_EQ(*other.teardowns, 1) << "the other web window closed too";
    EXPECT_TRUE(waitUntil([&] { return !report; })) << "the report went with its window";
}
