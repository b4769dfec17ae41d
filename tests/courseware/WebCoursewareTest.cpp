#include "PageScript.h"
#include "classroom-service/signalling/DeckStudent.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/signalling/WebCoursewareFollower.h"
#include "courseware/ClassroomWebContents.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/PDFBottomBar.h"
#include "courseware/PDFHeadBar.h"
#include "courseware/PPTVC.h"
#include "courseware/PdfManageModel.h"
#include "courseware/WebViewContentVC.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DocumentManager.h"

#include "CoursewareClassroomFixture.h"
#include "StudentRoundTrip.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <cmath>

namespace {

struct PageCall
{
    QString name;
    QString value;
};

class WebCoursewareTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        CoursewareClassroomFixture::SetUp();
        // One student follows the class; nobody leaves meanwhile.
        SeatedStudents &seated = SeatedStudents::of(stand.service());
        seated.setSteps({1, 1, 0, 0});
        seated.setEnabled(true);
        room = enter();
        ASSERT_TRUE(room);
        ASSERT_TRUE(waitUntil([&] {
            const auto students = seated.students(classId);
            return !students.isEmpty() && students[0]->hasEntered();
        }));
        student = seated.students(classId)[0];
        follower = new WebCoursewareFollower(student);
    }

    void TearDown() override
    {
        SeatedStudents::of(stand.service()).setEnabled(false);
        ClassroomWebContents::openWebViewFileHandler = nullptr;
        CoursewareClassroomFixture::TearDown();
    }

    QString pageAddress(const QString &query = QString())
    {
        return stand.service().httpBase() + QStringLiteral("web/courseware/page")
            + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    }
    int pageLoads()
    {
        return int(stand.service().http().requestsTo("/web/courseware/page").size());
    }
    QString lastQuery()
    {
        const auto requests = stand.service().http().requestsTo("/web/courseware/page");
        return requests.isEmpty() ? QString() : QUrl::fromPercentEncoding(requests.last().rawQuery);
    }
    // The student opens a web courseware for the class; the teacher's
    // window, once made.
    WebViewContentVC *openedByStudent(
        const QString &wid, const QString &url, const QString &data = QString())
    {
        follower->openWebCourseware(wid, QStringLiteral("网页课件"), url, data);
        WebViewContentVC *vc = nullptr;
        waitUntil([&] { return (vc = ClassroomWebContents::find(wid)) != nullptr; });
        return vc;
    }
    // What the page got and did, read from it.
    QList<PageCall> pageCalls(WebViewContentVC *vc)
    {
        const QVariant json
            = runScript(vc->wkView()->page(), QStringLiteral("JSON.stringify(window.calls || [])"));
        QList<PageCall> calls;
        for (const QJsonValue &v : QJsonDocument::fromJson(json.toString().toUtf8()).array())
            calls.append({v[QStringLiteral("name")].toString(),
                v[QStringLiteral("value")].toVariant().toString()});
        return calls;
    }
    QStringList setDataCalls(WebViewContentVC *vc)
    {
        QStringList data;
        for (const PageCall &c : pageCalls(vc))
            if (c.name == QLatin1String("setData"))
                data.append(c.value);
        return data;
    }
    bool prepared(WebViewContentVC *vc)
    {
        return waitUntil([&] { return vc->loadSucceed; });
    }
    void runInPage(WebViewContentVC *vc, const QString &script)
    {
        vc->wkView()->page()->runJavaScript(script);
    }
    // True once what the page posted has been handled, what the teacher
    // sent has reached the room and what the room sent the student has
    // reached it.
    bool classHeard(WebViewContentVC *vc)
    {
        return pagePostsHandled(vc->wkView()->page()) && sentSoFar()
            && reachedStudent(server(), classId, *student);
    }

    SignallingStudent *student = nullptr;
    WebCoursewareFollower *follower = nullptr;
};

} // namespace

// The page's address gets the op marker after its first "?" only (1 for a
// content id with "@0@"); data that came with the window waits until the
// page is prepared, goes in in order and is echoed to the class once.
TEST_F(WebCoursewareTest, MarkerWaitQueueAndEcho)
{
    struct Row
    {
        const char *wid;
        QString query; // of the address sent
        QString queryLoaded; // of the address the page was asked for
        QString data;
    };
    const Row rows[] = {
        {"web@0@1", "prepareDelay=300&next=a?b", "op=1&prepareDelay=300&next=a?b", "第一份"},
        {"web-2", "prepareDelay=0", "op=0&prepareDelay=0", "{\"step\":3}"},
        {"web-3", QString(), QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.wid);
        const QString wid = QString::fromLatin1(row.wid);
        const int loadsBefore = pageLoads();
        const int controlsBefore = int(follower->controls().size());
        WebViewContentVC *vc = openedByStudent(wid, pageAddress(row.query), row.data);
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->curFileId, wid);
        EXPECT_EQ(BaseWindowView::windowList().value(wid), vc->view());
        EXPECT_EQ(vc->view()->winType, BaseWindowViewType::general);
        EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
        EXPECT_EQ(vc->headBar()->titleLabel()->text(), QStringLiteral("网页课件"));
        ASSERT_TRUE(prepared(vc));
        ASSERT_TRUE(waitUntil([&] { return pageLoads() == loadsBefore + 1; }));
        EXPECT_EQ(lastQuery(), row.queryLoaded);
        if (row.data.isEmpty()) {
            ASSERT_TRUE(classHeard(vc));
            EXPECT_TRUE(setDataCalls(vc).isEmpty());
            EXPECT_EQ(follower->controls().size(), controlsBefore);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !setDataCalls(vc).isEmpty(); }));
        // After the page said it was prepared, not before.
        const QList<PageCall> calls = pageCalls(vc);
        qsizetype preparedAt = -1, dataAt = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].name == QLatin1String("prepared"))
                preparedAt = i;
            if (calls[i].name == QLatin1String("setData") && dataAt < 0)
                dataAt = i;
        }
        EXPECT_GT(dataAt, preparedAt);
        // The room hands the echo back to the teacher's page as well.
        ASSERT_TRUE(waitUntil([&] { return setDataCalls(vc).size() == 2; }));
        EXPECT_EQ(setDataCalls(vc), QStringList({row.data, row.data}));
        // The class hears the data once, without an address yet.
        ASSERT_TRUE(waitUntil([&] { return follower->controls().size() > controlsBefore; }));
        ASSERT_TRUE(classHeard(vc));
        EXPECT_EQ(follower->controls().mid(controlsBefore),
            QStringList {wid + QStringLiteral("|-|") + row.data});
    }
}

// Data of any text reaches the page exactly as sent, by either path.
TEST_F(WebCoursewareTest, DataReachesThePageUnchanged)
{
    const QStringList texts = {
        QStringLiteral("it's a \\ backslash and \"quotes\""),
        QStringLiteral("line\nbreak, tab\t and </script><script>alert(1)</script>"),
        QStringLiteral("separators \u2028 and \u2029 end"),
        QStringLiteral("'); window.calls.push({name:'injected'}); ('"),
        QStringLiteral("中文 ✓ {\"a\":[1,2]}"),
    };
    WebViewContentVC *vc = openedByStudent(
        QStringLiteral("esc-1"), pageAddress(QStringLiteral("prepareDelay=200")), texts[0]);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    for (const QString &text : texts.mid(1))
        follower->sendPageData(QStringLiteral("esc-1"), text);
    // The first also comes back as the room's echo of the teacher's.
    ASSERT_TRUE(waitUntil([&] { return setDataCalls(vc).size() == texts.size() + 1; }));
    QStringList got = setDataCalls(vc);
    // The echo comes after the page had the first, among the others.
    got.removeAt(got.lastIndexOf(texts[0]));
    EXPECT_EQ(got, texts);
    for (const PageCall &c : pageCalls(vc))
        EXPECT_NE(c.name, QStringLiteral("injected"));
}

// A burst of page states goes to the class as one web-view control with
// the last state, 0.25 s after the burst. The quiet time runs between the
// states' arrivals: a burst that a loaded machine stretched towards it may
// rightly go out twice, so it is sent again.
TEST_F(WebCoursewareTest, StatesRelayedOnceAfterTheBurst)
{
    WebViewContentVC *vc = openedByStudent(QStringLiteral("relay-1"), pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    ASSERT_TRUE(classHeard(vc));
    for (int attempt = 1;; ++attempt) {
        ConsoleCapture console;
        QElapsedTimer clock;
        clock.start();
        const qsizetype before = follower->controls().size();
        runInPage(vc, QStringLiteral("emitBurst(10, 60)"));
        // When each state reached the client.
        QList<qint64> arrivals;
        ASSERT_TRUE(waitUntil([&] {
            arrivals.clear();
            const QStringList lines = console.lines();
            const QList<qint64> times = console.lineTimes();
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(QLatin1String("webContent messageBody:"))
                    && lines[i].contains(QLatin1String("\"step\"")))
                    arrivals.append(times[i]);
            return arrivals.size() == 10;
        }));
        ASSERT_TRUE(waitUntil([&] { return follower->controls().size() > before; }));
        const qint64 firstRelaySeen = clock.elapsed();
        // Past another quarter second after the last state: nothing more.
        ASSERT_TRUE(pagePostsHandled(vc->wkView()->page()) && outlastTimers(600));
        ASSERT_TRUE(classHeard(vc));
        qint64 longestGap = 0;
        for (qsizetype i = 1; i < arrivals.size(); ++i)
            longestGap = std::max(longestGap, arrivals[i] - arrivals[i - 1]);
        if (longestGap >= 200) {
            ASSERT_LT(attempt, 5) << "every burst was stretched to " << longestGap << " ms";
            continue;
        }
        // One relay, a quarter second after the last state (a coarse
        // timer may fire a little early).
        ASSERT_EQ(follower->controls().size(), before + 1);
        EXPECT_GE(firstRelaySeen, arrivals.last() + 250 - 15);
        const QStringList parts = follower->controls().last().split(QLatin1Char('|'));
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0], QStringLiteral("relay-1"));
        EXPECT_EQ(parts[1], QStringLiteral("-"));
        const QJsonObject state = QJsonDocument::fromJson(parts[2].toUtf8()).object();
        EXPECT_EQ(state.value("key").toString(), QString());
        EXPECT_EQ(state.value("value").toObject().value("step").toInt(), 10);
        break;
    }
}

// The class's web-view controls: data goes in at once, an equal address
// does not reload, another one loads with its marker and its data still
// goes in, and anything but a web page is neither loaded nor handed data.
TEST_F(WebCoursewareTest, ControlsOfTheClassReachThePage)
{
    const QString wid = QStringLiteral("ctl@0@7");
    const QString address = pageAddress(QStringLiteral("v=1"));
    WebViewContentVC *vc = openedByStudent(wid, address);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    const int loads = pageLoads();

    follower->sendPageData(wid, QStringLiteral("one"));
    ASSERT_TRUE(waitUntil([&] { return setDataCalls(vc) == QStringList {"one"}; }));

    ProtoMsg::WebViewControl same;
    same.set_cid(wid.toStdString());
    same.set_url(address.toStdString());
    same.set_webdata("two");
    student->send(2, ProtoMsg::WEB_VIEW_CONTROL, same);
    ASSERT_TRUE(waitUntil([&] { return setDataCalls(vc).size() == 2; }));
    EXPECT_EQ(pageLoads(), loads);

    // A control for a window that is not open changes nothing.
    follower->sendPageData(QStringLiteral("not-open"), QStringLiteral("lost"));

    const QString next = pageAddress(QStringLiteral("v=2&prepareDelay=2000"));
    follower->sendAddress(wid, next);
    ASSERT_TRUE(waitUntil([&] { return pageLoads() == loads + 1; }));
    EXPECT_EQ(lastQuery(), QStringLiteral("op=1&v=2&prepareDelay=2000"));
    EXPECT_EQ(vc->originURLStr, next);

    for (const char *refused : {"javascript:window.calls.push({name:'x'})", "file:///etc/passwd",
             "data:text/html,<p>x</p>"}) {
        SCOPED_TRACE(refused);
        ProtoMsg::WebViewControl bad;
        bad.set_cid(wid.toStdString());
        bad.set_url(refused);
        bad.set_webdata("dropped");
        student->send(2, ProtoMsg::WEB_VIEW_CONTROL, bad);
        ASSERT_TRUE(roundTrip.fromStudent(*student) && waitForQueuedWork());
        EXPECT_EQ(pageLoads(), loads + 1);
        EXPECT_EQ(vc->fullURL->scheme(), QStringLiteral("http"));
    }
    ASSERT_TRUE(waitUntil([&] { return pageCalls(vc).size() > 0; }));
    for (const PageCall &c : pageCalls(vc))
        EXPECT_NE(c.value, QStringLiteral("dropped"));
    EXPECT_FALSE(BaseWindowView::windowList().contains(QStringLiteral("not-open")));
}

// An opening that names anything but a web page makes no window.
TEST_F(WebCoursewareTest, OnlyWebPagesOpenAWindow)
{
    const int loads = pageLoads();
    for (const char *address :
        {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "qrc:/images/x.png"}) {
        SCOPED_TRACE(address);
        const QString wid = QStringLiteral("bad-") + QString::number(qHash(QLatin1String(address)));
        follower->openWebCourseware(wid, QStringLiteral("x"), QLatin1String(address));
        ASSERT_TRUE(roundTrip.fromStudent(*student) && waitForQueuedWork());
        EXPECT_FALSE(ClassroomWebContents::find(wid));
        EXPECT_FALSE(BaseWindowView::windowList().contains(wid));
    }
    EXPECT_EQ(pageLoads(), loads);
}

// The teacher's window events reach the class: raise, move with the size
// in hundredths of the area's width, maximise and restore, reload with the
// address as received, close; "openNextCW" takes the window away silently.
TEST_F(WebCoursewareTest, TheTeachersWindowEventsReachTheClass)
{
    const QString wid = QStringLiteral("evt-1");
    const QString address = pageAddress(QStringLiteral("prepareDelay=0"));
    WebViewContentVC *vc = openedByStudent(wid, address);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    const auto &layout = LiveRoomVLayoutManager::shared();
    ASSERT_TRUE(layout.fullArea);
    const double k = layout.fullArea->width() / 1280.0;
    const auto window = [&] { return follower->windows().value(wid); };

    vc->baseViewMouseDown();
    ASSERT_TRUE(waitUntil([&] { return window().raises == 1; }));

    vc->view()->setWindowFrame(QRectF(40, 30, 640 * k, 360 * k));
    vc->baseViewMoved(10, 5, vc->view()->windowFrame());
    ASSERT_TRUE(waitUntil([&] { return window().frame.x() == 10; }));
    EXPECT_EQ(window().frame.y(), 5);
    EXPECT_NEAR(window().frame.width(), 50, 0.2);
    EXPECT_NEAR(window().frame.height(), 28.125, 0.2);
    EXPECT_EQ(vc->originRect.toRect(), vc->view()->geometry());

    vc->headBar()->scaleAction();
    ASSERT_TRUE(waitUntil([&] { return window().status == 2; }));
    EXPECT_TRUE(vc->scaleTemp());
    EXPECT_EQ(vc->headBar()->scaleImageName(), QStringLiteral("scale_down_btn"));
    vc->headBar()->scaleAction();
    ASSERT_TRUE(waitUntil([&] { return window().status == 1; }));
    // The room echoes the teacher's own controls: the maximise's echo may
    // still arrive before the restore's, which then restores again.
    EXPECT_TRUE(waitUntil([&] { return vc->view()->geometry() == vc->originRect.toRect(); }))
        << "restored";

    // Relayed state carries no address until the first reload.
    const int loads = pageLoads();
    QSignalSpy reloaded(vc->wkView(), &QWebEngineView::loadFinished);
    vc->headBarReload();
    ASSERT_TRUE(
        waitUntil([&] { return follower->controls().contains(wid + "|" + address + "|-"); }));
    EXPECT_TRUE(waitUntil([&] { return pageLoads() == loads + 1; }));
    // The window stays prepared across a reload: wait for the new page's own.
    ASSERT_TRUE(waitUntil([&] { return reloaded.size() > 0; }));
    ASSERT_TRUE(waitUntil([&] {
        for (const PageCall &c : pageCalls(vc))
            if (c.name == QLatin1String("prepared"))
                return true;
        return false;
    }));
    runInPage(vc, QStringLiteral("emitState({step: 4})"));
    ASSERT_TRUE(waitUntil(
        [&] { return follower->controls().last().startsWith(wid + "|" + address + "|{"); }));

    vc->headBar()->closeAction();
    ASSERT_TRUE(waitUntil([&] { return window().status == 5; }));
    EXPECT_FALSE(vc->view()->parentWidget());
    EXPECT_EQ(ClassroomWebContents::find(wid), vc) << "kept until the classroom is left";

    // Opened again by the class, then the page moves on by itself.
    follower->openWebCourseware(wid, QStringLiteral("网页课件"), address);
    ASSERT_TRUE(waitUntil([&] { return vc->view()->parentWidget() == room->liveRoomBaseV(); }));
    ASSERT_TRUE(waitUntil([&] { return pageLoads() == loads + 2 && vc->loadSucceed; }));
    const auto windowControls = [&] {
        return server().receivedOf(SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL).size();
    };
    const auto sentBefore = windowControls();
    runInPage(vc, QStringLiteral("openNext()"));
    ASSERT_TRUE(waitUntil([&] { return !vc->view()->parentWidget(); }));
    ASSERT_TRUE(pagePostsHandled(vc->wkView()->page()) && sentSoFar());
    EXPECT_EQ(windowControls(), sentBefore);
    EXPECT_EQ(ClassroomWebContents::find(wid), vc);
}

// Placements from the class: positions keep the window reachable, sizes
// stay between the window's minimum and the area, values that are not
// numbers are dropped, and a maximised window does not move.
TEST_F(WebCoursewareTest, PlacementsFromTheClassAreClamped)
{
    const QString wid = QStringLiteral("clamp-1");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    const QRectF area = *LiveRoomVLayoutManager::shared().fullArea;
    const QSizeF size = vc->view()->windowFrame().size();
    const double k = area.width() / 100;

    vc->applyRemoteFrame(-100, -10, 0, 0);
    EXPECT_EQ(
        vc->view()->geometry(), QRectF(20 - size.width(), 0, size.width(), size.height()).toRect());

    const double nan = std::nan("");
    struct Row
    {
        const char *name;
        double x, y, w, h;
        std::function<bool(const QRectF &)> holds;
    };
    const Row rows[] = {
        {"huge size", 10, 10, 1e9, 1e9,
            [&](const QRectF &f) { return f.width() <= area.width() && f.height() <= 100 * k; }},
        {"tiny size", 10, 10, 0.001, 0.001,
            [&](const QRectF &f) {
                // The view's frame is in whole points.
                return f.width() >= std::min(vc->view()->minWidth, area.width()) - 1
                    && f.height() >= vc->view()->minHeight - 1;
            }},
        {"far right and down", 1e6, 1e6, 30, 20,
            [&](const QRectF &f) {
                return f.x() <= area.width() - f.width() / 2
                    && f.y() <= area.height() - f.height() / 2;
            }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        follower->place(wid, row.x, row.y, row.w, row.h);
        const QRectF before = vc->view()->windowFrame();
        ASSERT_TRUE(waitUntil([&] { return vc->view()->windowFrame() != before; }));
        const QRectF f = vc->view()->windowFrame();
        EXPECT_TRUE(std::isfinite(f.x()) && std::isfinite(f.width()));
        EXPECT_TRUE(row.holds(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        EXPECT_EQ(vc->originRect.toRect(), f.toRect());
    }

    const QRectF settled = vc->view()->windowFrame();
    follower->place(wid, nan, 10, nan, 20);
    ASSERT_TRUE(roundTrip.fromStudent(*student) && waitForQueuedWork());
    EXPECT_EQ(vc->view()->windowFrame(), settled);

    vc->setScaleTemp(true);
    const QRectF maximised = vc->view()->windowFrame();
    vc->applyRemoteFrame(5, 5, 30, 30);
    EXPECT_EQ(vc->view()->windowFrame(), maximised);
}

// Once the page has gone to another origin, what it posts does nothing.
TEST_F(WebCoursewareTest, OnlyTheLoadedPagesOriginIsHeard)
{
    const QString wid = QStringLiteral("origin-1");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    ASSERT_TRUE(classHeard(vc));
    const qsizetype before = follower->controls().size();

    // The same page, served under another host name of the same server.
    QString foreign = pageAddress(QStringLiteral("prepareDelay=0"));
    foreign.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    QSignalSpy loaded(vc->wkView(), &QWebEngineView::loadFinished);
    runInPage(vc, QStringLiteral("location.href = '%1'").arg(foreign));
    ASSERT_TRUE(waitUntil([&] { return loaded.size() > 0; }));
    ASSERT_TRUE(waitUntil([&] {
        for (const PageCall &c : pageCalls(vc))
            if (c.name == QLatin1String("prepared"))
                return vc->wkView()->url().host() == QLatin1String("localhost");
        return false;
    }));
    vc->loadSucceed = false;
    ConsoleCapture console;
    runInPage(vc, QStringLiteral("emitState({step: 9}); post('onWebToolPrepared', '')"));
    ASSERT_TRUE(waitUntil([&] {
        return console.hasLineStartingWith(
            QStringLiteral("script message from another origin dropped: onWebToolPrepared"));
    }));
    // Nothing relayed after the quarter second a state would wait.
    ASSERT_TRUE(outlastTimers(600) && classHeard(vc));
    EXPECT_EQ(follower->controls().size(), before);
    EXPECT_FALSE(vc->loadSucceed);
}

// The class maximises, restores and closes the window: a close restores it,
// blanks the page and takes the view away; the window stays registered.
TEST_F(WebCoursewareTest, TheClassMaximisesRestoresAndCloses)
{
    const QString wid = QStringLiteral("state-1");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    const auto &layout = LiveRoomVLayoutManager::shared();
    const QRect maximised
        = layout.documentsMaximumArea.translated(-layout.fullArea->topLeft()).toRect();
    const QRect normal = vc->view()->geometry();

    follower->setStatus(wid, 2);
    ASSERT_TRUE(waitUntil([&] { return vc->scaleTemp(); }));
    EXPECT_EQ(vc->view()->geometry(), maximised);
    EXPECT_TRUE(vc->headBar()->isScale);

    follower->setStatus(wid, 1);
    ASSERT_TRUE(waitUntil([&] { return !vc->scaleTemp(); }));
    EXPECT_EQ(vc->view()->geometry(), normal);

    follower->setStatus(wid, 2);
    ASSERT_TRUE(waitUntil([&] { return vc->scaleTemp(); }));
    follower->setStatus(wid, 5);
    ASSERT_TRUE(waitUntil([&] { return !vc->view()->parentWidget(); }));
    EXPECT_FALSE(vc->scaleTemp());
    EXPECT_EQ(vc->view()->geometry(), normal);
    ASSERT_TRUE(waitUntil([&] { return pageCalls(vc).isEmpty(); }));
    EXPECT_EQ(ClassroomWebContents::find(wid), vc);
}

// The page the class maximised last, over the teacher's slides opened
// after it: it stays in front and fills the documents area through a resize of
// the classroom and through the room lost and entered again, whose history
// reopens it and maximises it anew.
TEST_F(WebCoursewareTest, TheMaximisedPageStaysInFrontThroughAResizeAndAReconnection)
{
    const QString wid = QStringLiteral("state-2");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    documents = dynamic_cast<CoursewareDocuments *>(room->neighbours().documents.get());
    ASSERT_TRUE(documents);
    documents->openDocumentList();
    const QString deckCid
        = openListed([](const DocuModel &d) { return d.fileName.endsWith(".pptx"); });
    ASSERT_FALSE(deckCid.isEmpty());
    PDFVC *deck = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const PdfManageModelPtr record = PPTVC::record(deckCid);
        deck = record ? record->pdfVC.data() : nullptr;
        return deck && deck->view()->isVisible();
    }));
    follower->setStatus(wid, 2);
    ASSERT_TRUE(waitUntil([&] { return vc->scaleTemp(); }));
    const auto inFront = [&] {
        const QWidget *base = vc->view()->parentWidget();
        return base && base == deck->view()->parentWidget()
            && base->children().indexOf(vc->view()) > base->children().indexOf(deck->view());
    };
    const auto maximised = [&] {
        return vc->scaleTemp() && vc->headBar()->isScale
            && vc->view()->geometry() == LiveRoomVLayoutManager::shared().maximisedFrame().toRect();
    };
    ASSERT_TRUE(inFront());
    ASSERT_TRUE(maximised());
    ASSERT_TRUE(classHeard(vc));

    QWidget *window = room->view()->window();
    const QRectF area = LiveRoomVLayoutManager::shared().maximisedFrame();
    window->resize(window->size() - QSize(160, 100));
    ASSERT_TRUE(
        waitUntil([&] { return LiveRoomVLayoutManager::shared().maximisedFrame() != area; }));
    EXPECT_TRUE(inFront());
    EXPECT_TRUE(maximised());

    ASSERT_TRUE(reconnect(2));
    EXPECT_EQ(ClassroomWebContents::find(wid), vc);
    EXPECT_TRUE(inFront());
    EXPECT_TRUE(maximised());
}

// The room given back after a reconnect opens the page shown again: it goes
// on from the state it had, whether the class or the teacher's page set it,
// and a state the class sends while the page loads reaches it once prepared.
TEST_F(WebCoursewareTest, ThePageKeepsItsStateThroughAReconnection)
{
    const QString wid = QStringLiteral("kept-1");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress(QStringLiteral("prepareDelay=1000")));
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    const auto step = [&] {
        return runScript(vc->wkView()->page(),
            QStringLiteral("(document.getElementById('step') || {}).textContent"))
            .toString();
    };
    const auto state
        = [](int n) { return QStringLiteral("{\"key\":\"\",\"value\":{\"step\":%1}}").arg(n); };

    // Set by the class.
    follower->sendPageData(wid, state(3));
    ASSERT_TRUE(waitUntil([&] { return step() == QStringLiteral("3"); }));
    const int loads = pageLoads();
    ASSERT_TRUE(reconnect(2));
    ASSERT_TRUE(waitUntil([&] { return pageLoads() > loads && vc->loadSucceed; }));
    EXPECT_TRUE(waitUntil([&] { return step() == QStringLiteral("3"); })) << step().toStdString();

    // Set by the teacher's page, which the class follows.
    runInPage(vc, QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(waitUntil([&] { return step() == QStringLiteral("4"); }));
    ASSERT_TRUE(waitUntil([&] { return pagePostsHandled(vc->wkView()->page()) && sentSoFar(); }));
    ASSERT_TRUE(reconnect(3));
    ASSERT_TRUE(waitUntil([&] { return vc->loadSucceed; }));
    EXPECT_TRUE(waitUntil([&] { return step() == QStringLiteral("4"); })) << step().toStdString();

    // Sent while the page loads again, before it is prepared.
    const int before = pageLoads();
    ASSERT_TRUE(reconnect(4));
    ASSERT_TRUE(waitUntil([&] { return pageLoads() > before; }));
    ProtoMsg::WebViewControl later;
    later.set_cid(wid.toStdString());
    later.set_webdata(state(6).toStdString());
    deliver(2, ProtoMsg::WEB_VIEW_CONTROL, later);
    ASSERT_FALSE(vc->loadSucceed) << "prepared before the state came";
    ASSERT_TRUE(waitUntil([&] { return vc->loadSucceed; }));
    EXPECT_TRUE(waitUntil([&] { return step() == QStringLiteral("6"); })) << step().toStdString();
}

// The seated student's scripted courseware, as a local run shows it: it
// opens the page for the class and steps it, and the teacher's page follows.
TEST_F(WebCoursewareTest, ASeatedStudentsCoursewareIsFollowed)
{
    SeatedStudents::of(stand.service()).stepWebCourseware(student);
    const QString wid = QStringLiteral("webcw-") + student->login().uId;
    WebViewContentVC *vc = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (vc = ClassroomWebContents::find(wid)) != nullptr; }));
    ASSERT_TRUE(prepared(vc));
    // The student steps every five seconds; a page slow to load may get
    // a later step first, and from there each step in turn.
    const auto stepOf = [](const QString &call) {
        const QRegularExpression step(
            QStringLiteral("^\\{\"key\":\"\",\"value\":\\{\"step\":(\\d)\\}\\}$"));
        const QRegularExpressionMatch m = step.match(call);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    ASSERT_TRUE(waitUntil([&] { return !setDataCalls(vc).isEmpty(); }));
    const int first = stepOf(setDataCalls(vc).first());
    ASSERT_GE(first, 1) << setDataCalls(vc).first().toStdString();
    if (first < 5) {
        ASSERT_TRUE(waitUntil([&] { return setDataCalls(vc).size() >= 2; }));
    }
    const QStringList calls = setDataCalls(vc);
    for (int i = 0; i < calls.size(); ++i)
        EXPECT_EQ(stepOf(calls[i]), first + i) << calls[i].toStdString();
}

// A file the page chooses: "cloudDriveOpen" opens it as courseware for the
// class (a text body only); the "cloudDriveOpen" key of "bridgeEmitter"
// hands its record to the classroom's opener.
TEST_F(WebCoursewareTest, FilesThePageChoosesGoToTheClassroom)
{
    QList<QVariantMap> handed;
    ClassroomWebContents::openWebViewFileHandler
        = [&handed](LiveRoomVC &, const QVariantMap &value) { handed.append(value); };
    const QString wid = QStringLiteral("files-1");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    const auto opened = [&](const QString &id) {
        for (const auto &m : student->messages<ProtoMsg::WindowControl>(
                 SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL))
            if (QString::fromStdString(m.wid()) == id)
                return true;
        return false;
    };

    runInPage(vc,
        QStringLiteral("window.webkit.messageHandlers.cloudDriveOpen.postMessage({id: 'obj-1', "
                       "type: '.pdf', name: 'x', uri: 'http://h/x.pdf'});"
                       "openCourseware({id: 'doc-9', type: '.pdf', name: '讲义', uri: '%1'})")
            .arg(stand.service().httpBase() + QStringLiteral("download/x.pdf")));
    ASSERT_TRUE(waitUntil([&] { return opened(QStringLiteral("doc-9")); }));
    EXPECT_FALSE(opened(QStringLiteral("obj-1")));

    runInPage(
        vc, QStringLiteral("chooseCloudFile({id: 'm-1', type: '.mp4', progressParams: '12'})"));
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed.first().value("id").toString(), QStringLiteral("m-1"));
    EXPECT_EQ(handed.first().value("progressParams").toString(), QStringLiteral("12"));
}

// Without a handler the classroom's own opening sends the chosen file to the
// class: audio and video as the media window with its seek, the rest as a
// web window.
TEST_F(WebCoursewareTest, ChosenFilesOpenForTheClassThroughTheClassroom)
{
    const QString wid = QStringLiteral("files-2");
    WebViewContentVC *vc = openedByStudent(wid, pageAddress());
    ASSERT_TRUE(vc);
    ASSERT_TRUE(prepared(vc));
    runInPage(vc,
        QStringLiteral(
            "chooseCloudFile({id: 'm-2', type: 'v.mp4', name: 'v', uri: 'http://h/v.mp4',"
            " paramsText: 'p=1', progressParams: {params: 12.6}});"
            "chooseCloudFile({id: 'd-1', type: 'a.pdf', name: 'a', studentId: 'S',"
            " studentName: 'N', paramsText: 'p=2'})"));
    const auto window = [&](const QString &id) -> std::optional<ProtoMsg::WindowControl> {
        for (const auto &m : student->messages<ProtoMsg::WindowControl>(
                 SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL))
            if (QString::fromStdString(m.wid()) == id)
                return m;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return window("m-2") && window("S@1@d-1"); }));
    const ProtoMsg::WindowControl media = *window("m-2");
    ASSERT_TRUE(media.has_media());
    EXPECT_EQ(media.media().controltype(), ProtoMsg::MCT_OPEN);
    EXPECT_EQ(media.media().uri(), "http://h/v.mp4");
    EXPECT_EQ(media.media().extras(), "p=1");
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &m : student->messages<ProtoMsg::MediaControl>(
                 SignallingModules::kLive, ProtoMsg::MEDIA_CONTROL))
            if (m.controltype() == ProtoMsg::MCT_SEEK && m.position() == 12)
                return true;
        return false;
    }));
    const ProtoMsg::WindowControl web = *window("S@1@d-1");
    ASSERT_TRUE(web.has_webviewctrl());
    EXPECT_EQ(web.title(), "N_a");
    EXPECT_EQ(QString::fromStdString(web.webviewctrl().url()),
        HttpRequest::shared().studyHubFullPDF() + QStringLiteral("?&role=1&p=2"));
}

// A page opened where the class's slides stand comes in front of them and
// stays there while a student steps the slides, also when the room gives
// both back at the teacher's next entry.
TEST_F(WebCoursewareTest, APageOpenedOverSteppedSlidesStaysInFront)
{
    DeckStudent presenter(*student);
    const QString deckCid = DeckPresenter::deckCid(classId);
    const QString deckUri = DeckPresenter::deckUri(stand.service(), classId);
    presenter.present(deckCid, deckUri, QStringLiteral("课堂幻灯片.pptx"), 300);
    const auto deck = [&]() -> PDFVC * {
        const PdfManageModelPtr record = PPTVC::record(deckCid);
        return record && record->pdfVC && record->pdfVC->view()->isVisible() ? record->pdfVC
                                                                             : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return deck() != nullptr; }));
    const QString wid = QStringLiteral("over-deck");
    ASSERT_TRUE(openedByStudent(wid, pageAddress()));
    const auto pageInFront = [&] {
        const WebViewContentVC *vc = ClassroomWebContents::find(wid);
        PDFVC *slides = deck();
        if (!vc || !slides || !vc->view()->isVisible())
            return false;
        const QWidget *base = vc->view()->parentWidget();
        return base && base == slides->view()->parentWidget()
            && base->children().indexOf(vc->view()) > base->children().indexOf(slides->view());
    };
    EXPECT_TRUE(pageInFront());
    ASSERT_TRUE(waitUntil([&] { return !presenter.isPresenting(); }));
    const DeckStudent::Position end = *presenter.position(deckCid);
    ASSERT_TRUE(waitUntil([&] {
        const PdfManageModelPtr record = PPTVC::record(deckCid);
        return record && record->curPage == end.page && record->curStep == end.step;
    }));
    EXPECT_TRUE(pageInFront());

    room = enterAgain();
    ASSERT_TRUE(room);
    ASSERT_TRUE(waitUntil(pageInFront));
    // The student steps back twice; each step reaches the teacher's slides.
    for (int back = 1; back <= 2; ++back) {
        const DeckStudent::Position before = *presenter.position(deckCid);
        presenter.step(deckCid, deckUri, ProtoMsg::PCPS_LAST_STEP);
        ASSERT_TRUE(waitUntil([&] { return *presenter.position(deckCid) != before; })) << back;
        const DeckStudent::Position at = *presenter.position(deckCid);
        ASSERT_TRUE(waitUntil([&] {
            const PdfManageModelPtr record = PPTVC::record(deckCid);
            return record && record->curPage == at.page && record->curStep == at.step;
        })) << back;
        ASSERT_TRUE(handledSoFar());
        EXPECT_TRUE(pageInFront()) << back;
    }
    // The teacher's own page button brings the slides forward.
    QPushButton *next = deck()->bottomBar()->nextPageB();
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !pageInFront(); }));
}
