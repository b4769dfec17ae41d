// The timer page in a real web view, served by the stand-in: only the page's
// own start, posted as text by the main frame of the timer page's origin,
// reaches the classroom.
#include "api/HttpHandler.h"
#include "core/Log.h"
#include "panels/TimeNetVCDelegate.h"
#include "timer/TimerNetVC.h"

#include "PageScript.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : TimeNetVCDelegate
{
    QStringList started;
    void sendCountdownTimerControl(const QString &d, int kind, double, double) override
    {
        if (kind == 1)
            started.append(d);
    }
};

StandInReply html(const QString &body)
{
    StandInReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>")
        + body + QStringLiteral("</body></html>"))
                     .toUtf8();
    return reply;
}

QString channelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class TimerPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vc.delegate = &owner;
        vc.originRect = QRectF(0, 0, 320, 240);
        vc.view()->show();
        base = QUrl(HttpRequest::shared().timerURL());
        // The same server under another name is another origin.
        foreign = base;
        foreign.setHost(QStringLiteral("localhost"));
        foreign.setQuery(QString());
    }

    bool load(const QUrl &url)
    {
        QSignalSpy loaded(vc.wkView(), &QWebEngineView::loadFinished);
        vc.wkView()->load(url);
        return waitUntil([&] { return !loaded.isEmpty(); }) && loaded.last().at(0).toBool();
    }
    void run(const QString &script) { vc.wkView()->page()->runJavaScript(script); }
    QString clock()
    {
        return runScript(vc.wkView()->page(), "document.getElementById('clock').textContent")
            .toString();
    }
    bool asking()
    {
        return runScript(vc.wkView()->page(), "!document.getElementById('ask').hidden").toBool();
    }
    // The teacher's presses on a button of the page, `presses` of them
    // within a double-click's time, as the window system delivers them.
    void press(const QString &id, int presses)
    {
        const QVariantList centre = runScript(vc.wkView()->page(),
            QStringLiteral("(function () { var r = document.getElementById('%1')"
                           ".getBoundingClientRect(); return [r.x + r.width / 2, "
                           "r.y + r.height / 2]; })()")
                .arg(id))
                                        .toList();
        ASSERT_EQ(centre.size(), 2) << id.toStdString();
        const QPointF at(centre[0].toDouble(), centre[1].toDouble());
        QWidget *input = vc.wkView()->focusProxy();
        ASSERT_TRUE(input);
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, input->mapToGlobal(at), Qt::LeftButton, buttons, {});
            e.setTimestamp(m_stamp += 10);
            QApplication::sendEvent(input, &e);
        };
        for (int i = 0; i < presses; ++i) {
            send(QEvent::MouseButtonPress, Qt::LeftButton);
            if (i > 0)
                send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
        // The next press starts a click of its own.
        m_stamp += 10 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }
    // Posts that were going to arrive have arrived once a later one has.
    bool startPageAgainArrives()
    {
        const int before = int(owner.started.size());
        if (!load(base))
            return false;
        run(QStringLiteral("document.getElementById('start').click()"));
        return waitUntil([&] { return owner.started.size() > before; });
    }

    StandInTest stand;
    RecordingDelegate owner;
    TimerNetVC vc;
    QUrl base;
    QUrl foreign;

private:
    ulong m_stamp = 1000;
};

} // namespace

TEST_F(TimerPageTest, ThePagesStartReachesTheClassAsItsText)
{
    vc.loadTimerPage();
    ASSERT_TRUE(waitUntil([&] { return !stand.http().requestsTo("/tools/timer.html").isEmpty(); }));
    EXPECT_EQ(stand.http().requestsTo("/tools/timer.html").first().query().queryItemValue("role"),
        QStringLiteral("teacher"));
    ASSERT_TRUE(waitUntil([&] { return vc.wkView()->url().path() == "/tools/timer.html"; }));
    QSignalSpy loaded(vc.wkView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    run(QStringLiteral("document.getElementById('minutes').value = '75';"
                       "document.getElementById('seconds').value = '9';"
                       "document.getElementById('start').click();"));
    ASSERT_TRUE(waitUntil([&] { return !owner.started.isEmpty(); }));
    EXPECT_EQ(owner.started, QStringList({"1,15,9,0"}));
}

TEST_F(TimerPageTest, ObjectBodiesOtherTypesForeignOriginsAndSubFramesAreIgnored)
{
    ASSERT_TRUE(load(base));
    run(QStringLiteral(
        "window.webkit.messageHandlers.sendMessage.postMessage({type:'cdtimer_start',param:'obj'});"
        "window.webkit.messageHandlers.sendMessage.postMessage("
        "  JSON.stringify({type:'cdtimer_pause',param:'other'}));"));

    // A page of another origin in the main frame.
    stand.http().script("GET", "/foreign.html",
        html(QStringLiteral("<script>window.webkit.messageHandlers.sendMessage.postMessage("
                            "JSON.stringify({type:'cdtimer_start',param:'foreign'}));</script>")),
        -1);
    QUrl foreignPage = foreign;
    foreignPage.setPath("/foreign.html");
    ASSERT_TRUE(load(foreignPage));

    // The timer page's origin in the main frame, another origin in a frame
    // that reaches for the channel itself and for the page's handlers.
    const QString framed = QStringLiteral(
        "<script>%1</script><script>"
        "function post(p) { var m = JSON.stringify({type:'cdtimer_start',param:p});"
        "  try { window.webkit.messageHandlers.sendMessage.postMessage(m); } catch (e) {}"
        "  try { parent.webkit.messageHandlers.sendMessage.postMessage(m); } catch (e) {}"
        "  try { new QWebChannel(qt.webChannelTransport, function (c) {"
        "    c.objects.taliroScriptBridge.post('sendMessage', JSON.stringify({body: m})); });"
        "  } catch (e) {} }"
        "post('subframe');"
        "new Image().src = '/probe?transport=' + (typeof qt !== 'undefined' && "
        "qt.webChannelTransport"
        "  ? 'yes' : 'no');</script>")
                               .arg(channelScript());
    stand.http().script("GET", "/sub.html", html(framed), -1);
    QUrl sub = foreign;
    sub.setPath("/sub.html");
    stand.http().script("GET", "/tools/framed.html",
        html(QStringLiteral("<iframe src=\"%1\"></iframe>").arg(sub.toString())), -1);
    QUrl framedPage = base;
    framedPage.setPath("/tools/framed.html");
    framedPage.setQuery(QString());
    ASSERT_TRUE(load(framedPage));
    // The frame's script ran to its end.
    ASSERT_TRUE(waitUntil([&] { return !stand.http().requestsTo("/probe").isEmpty(); }));
    consoleLog(QStringLiteral("frame's channel transport: ")
        + stand.http().requestsTo("/probe").first().query().queryItemValue("transport"));
    ASSERT_TRUE(pagePostsHandled(vc.wkView()->page()));

    ASSERT_TRUE(startPageAgainArrives());
    EXPECT_EQ(owner.started, QStringList({"0,5,0,0"}));
}

TEST_F(TimerPageTest, ALoadStillUnderWayAfterTheTimeOutIsStopped)
{
    StandInReply slow;
    slow.contentType = "text/html; charset=utf-8";
    slow.body = "<html><body>late</body></html>";
    slow.delayMs = 8000;
    stand.http().script("GET", "/tools/timer.html", slow);
    vc.pageTimeout = std::chrono::milliseconds(300);
    QSignalSpy loaded(vc.wkView(), &QWebEngineView::loadFinished);
    vc.loadTimerPage();
    // Left alone, the page would come and load successfully.
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_FALSE(loaded.first().at(0).toBool());
}

// A double-click on 开始 is one click: it starts a stopped countdown once, and
// on a running one it only asks; the class's count is restarted only when
// the teacher says so.
TEST_F(TimerPageTest, ADoubleClickOnStartIsOneClickAndARunningCountAsksFirst)
{
    ASSERT_TRUE(load(base));
    run(QStringLiteral("document.getElementById('minutes').value = '3';"));
    press("start", 2);
    ASSERT_TRUE(waitUntil([&] { return !owner.started.isEmpty(); }));
    // Counting.
    ASSERT_TRUE(waitUntil([&] { return clock().startsWith("02:"); })) << clock().toStdString();

    // Another time on the page, then a double-click on the running count.
    run(QStringLiteral("document.getElementById('minutes').value = '5';"));
    press("start", 2);
    ASSERT_TRUE(waitUntil([&] { return asking(); }))
        << "restarted at " << clock().toStdString() << " after " << owner.started.size()
        << " starts";
    // 继续计时 keeps the count; a press handled after the double-click's.
    press("keep", 1);
    ASSERT_TRUE(waitUntil([&] { return !asking(); }));
    ASSERT_TRUE(pagePostsHandled(vc.wkView()->page()));
    EXPECT_EQ(owner.started, QStringList({"0,3,0,0"}));
    EXPECT_TRUE(clock().startsWith("02:") || clock().startsWith("01:")) << clock().toStdString();

    // Asked again, 重新开始 restarts it with the page's time, once.
    press("start", 1);
    ASSERT_TRUE(waitUntil([&] { return asking(); }));
    press("restart", 2);
    ASSERT_TRUE(waitUntil([&] { return owner.started.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !asking(); }));
    ASSERT_TRUE(pagePostsHandled(vc.wkView()->page()));
    EXPECT_EQ(owner.started, QStringList({"0,3,0,0", "0,5,0,0"}));
    EXPECT_TRUE(clock().startsWith("05:") || clock().startsWith("04:5")) << clock().toStdString();
}

// A count that reached 00:00 is over: a question asked while it ran goes,
// and 开始 starts again without asking.
TEST_F(TimerPageTest, ACountAtZeroIsOverAndAsksNothing)
{
    ASSERT_TRUE(load(base));
    run(QStringLiteral("document.getElementById('minutes').value = '0';"
                       "document.getElementById('seconds').value = '2';"));
    press("start", 1);
    ASSERT_TRUE(waitUntil([&] { return owner.started.size() == 1; }));
    press("start", 1);
    ASSERT_TRUE(waitUntil([&] { return asking(); }));
    ASSERT_TRUE(waitUntil([&] { return clock() == QStringLiteral("00:00"); }));
    EXPECT_TRUE(waitUntil([&] { return !asking(); }));
    press("start", 1);
    ASSERT_TRUE(waitUntil([&] { return owner.started.size() == 2; }));
    EXPECT_FALSE(asking());
}

// A count the class runs already goes on from what is left of it, sending
// nothing; one that ended meanwhile is over, and 开始 starts anew at once.
TEST_F(TimerPageTest, ACountResumedShowsWhatIsLeft)
{
    struct Row
    {
        const char *param;
        qint64 elapsedMs;
        const char *clock;
        bool running;
    };
    const Row rows[] = {
        {"0,2,0,0", 30500, "01:30", true},
        {"1,0,0,0", 0, "60:00", true},
        {"0,0,5,0", 9000, "00:00", false},
        {"0,0,5,0", -4000, "00:05", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.param);
        ASSERT_TRUE(load(base));
        run(QStringLiteral("resumeCountdown('%1', %2)")
                .arg(QLatin1String(row.param))
                .arg(row.elapsedMs));
        // A second or two may pass before the clock is read.
        const auto seconds = [](const QString &text) {
            const QStringList parts = text.split(QLatin1Char(':'));
            return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -100;
        };
        const int wanted = seconds(QLatin1String(row.clock));
        ASSERT_TRUE(waitUntil([&] {
            const int shown = seconds(clock());
            return shown <= wanted && shown >= wanted - 2;
        })) << clock().toStdString();
        EXPECT_TRUE(owner.started.isEmpty());
        run(QStringLiteral("document.getElementById('start').click()"));
        if (row.running) {
            EXPECT_TRUE(waitUntil([&] { return asking(); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return owner.started.size() == 1; }));
            EXPECT_EQ(owner.started.last(), QStringLiteral("0,0,5,0"));
            owner.started.clear();
        }
    }
}
