#include "app/helpers/ImageHelpers.h"
#include "app/notices/DJTipHUD.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/PDFBottomBar.h"
#include "courseware/PDFHeadBar.h"
#include "courseware/PdfManageModel.h"
#include "courseware/model/DocuModel.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/ClassroomMainBoard.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"

#include "CoursewareClassroomFixture.h"
#include "MouseDrag.h"
#include "PageFiles.h"
#include "RoomAwayPresses.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

class DocumentWindowsTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        CoursewareClassroomFixture::SetUp();
        ASSERT_TRUE(enterWithDocuments());
        ASSERT_TRUE(LiveRoomVLayoutManager::shared().fullArea);
        page = files.write("p.png", drawnPng(300, 200));
    }

    void send(ProtoMsg::DocumentControlType type, const QString &cid, quint64 current = 0,
        quint64 total = 3, float x = 0, float y = 0)
    {
        ProtoMsg::DocumentControl m;
        m.set_cid(cid.toStdString());
        m.set_controltype(type);
        m.set_uri(page.toString().toStdString());
        m.set_title("讲义");
        m.set_current(quint32(current));
        m.set_total(quint32(total));
        m.set_x(x);
        m.set_y(y);
        room->receiveDocumentControlMsg(ZelRoomSocket::sharedSocket(), &m);
    }

    // A document window as the room's history lists it.
    ProtoMsg::WindowControl listed(const char *cid, ProtoMsg::WindowStatus status)
    {
        ProtoMsg::WindowControl w;
        w.set_wid(cid);
        w.set_windowstatus(status);
        ProtoMsg::DocumentControl *d = w.mutable_document();
        d->set_cid(cid);
        d->set_controltype(ProtoMsg::DCT_OPEN);
        d->set_uri(page.toString().toStdString());
        d->set_total(3);
        return w;
    }

    QList<ProtoMsg::DocumentControl> sentPages()
    {
        return sent<ProtoMsg::DocumentControl>(2, ProtoMsg::DOCUMENT_V2_CONTROL);
    }

    PageFiles files;
    QUrl page;
};

} // namespace

TEST_F(DocumentWindowsTest, ControlTypesKeepTheirRecordAcrossCloseAndReopen)
{
    send(ProtoMsg::DCT_OPEN, "d1", 0, 3);
    PdfManageModelPtr record = PdfManageModel::find("d1");
    ASSERT_TRUE(record && record->pdfVC);
    QPointer<PDFVC> vc = record->pdfVC;
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), "讲义");
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/3");
    EXPECT_EQ(BaseWindowView::windowList().value("d1"), vc->view());
    EXPECT_EQ(ZelSocketMsgDispatch::getInstance().canvasDelegateDic().value("d1"), vc->drawVc());
    // The window's size is the kind's at the board's width over 1280.
    const double k = LiveRoomVLayoutManager::shared().fullArea->width() / 1280.0;
    EXPECT_NEAR(vc->view()->width(), 600 * k, 1.5);
    const QRect frame = vc->view()->geometry();

    struct Step
    {
        ProtoMsg::DocumentControlType type;
        quint64 current;
        bool onScreen;
        bool maximised;
        QString canvas;
    };
    const Step steps[] = {
        {ProtoMsg::DCT_OPEN, 0, true, false, "0@d1"},
        {ProtoMsg::DCT_CLOSE, 0, false, false, "0@d1"},
        {ProtoMsg::DCT_OPEN, 1, true, false, "1@d1"},
        {ProtoMsg::DCT_MAXIMIZED, 1, true, true, "1@d1"},
        {ProtoMsg::DCT_MAXIMIZED, 1, true, true, "1@d1"},
        {ProtoMsg::DCT_NORMALIZED, 1, true, false, "1@d1"},
        {ProtoMsg::DCT_NORMALIZED, 1, true, false, "1@d1"},
        {ProtoMsg::DCT_CHANGED, 2, true, false, "2@d1"},
        {ProtoMsg::DCT_RAISE, 2, true, false, "2@d1"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(int(s.type));
        send(s.type, "d1", s.current, 3);
        ASSERT_EQ(PdfManageModel::find("d1"), record);
        ASSERT_EQ(record->pdfVC, vc);
        EXPECT_EQ(vc->view()->parentWidget() != nullptr, s.onScreen);
        EXPECT_EQ(vc->scaleTemp(), s.maximised);
        EXPECT_EQ(vc->drawVc()->drawCid, s.canvas);
        EXPECT_EQ(record->curPage, qint32(s.current));
    }
    EXPECT_EQ(vc->view()->geometry(), frame);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "3");

    // A move keeps the size.
    send(ProtoMsg::DCT_MOVED, "d1", 2, 3, 10, 5);
    const double w = LiveRoomVLayoutManager::shared().fullArea->width();
    EXPECT_NEAR(vc->view()->x(), w * 0.1, 1);
    EXPECT_NEAR(vc->view()->y(), w * 0.05, 1);
    EXPECT_EQ(vc->view()->size(), frame.size());

    // Page numbers past the signed range are refused.
    send(ProtoMsg::DCT_CHANGED, "d1", 2147483648u, 3);
    EXPECT_EQ(record->curPage, 2);
    send(ProtoMsg::DCT_OPEN, "d9", 0, 4294967295u);
    EXPECT_FALSE(PdfManageModel::find("d9"));

    // Other keys without a record: nothing.
    for (auto type :
        {ProtoMsg::DCT_CLOSE, ProtoMsg::DCT_MOVED, ProtoMsg::DCT_MAXIMIZED, ProtoMsg::DCT_CHANGED})
        send(type, "none", 1, 3, 5, 5);
    EXPECT_FALSE(PdfManageModel::find("none"));
    EXPECT_FALSE(BaseWindowView::windowList().contains("none"));

    // Leaving empties the registry and drops the canvas registrations.
    record.reset();
    documents->closeAllDocuments();
    EXPECT_TRUE(DocumentManager::shared().pdfList.isEmpty());
    EXPECT_FALSE(ZelSocketMsgDispatch::getInstance().canvasDelegateDic().contains("d1"));
    EXPECT_TRUE(waitUntil([&] { return !vc; }));
}

// The room's history opens a document where documents open, one placed by
// the class and a maximised one, and gives its layout after them; then the
// cameras move from side to side and the classroom's window shrinks. The
// document the class never moved stays at the documents area's corner, the
// placed one where the class has it on the board, the maximised one fills
// the documents area; their order on screen stays.
TEST_F(DocumentWindowsTest, DocumentsStandWhereTheClassHasThemWhateverTheLayoutDoes)
{
    using namespace ProtoMsg;
    auto &layout = LiveRoomVLayoutManager::shared();
    ASSERT_EQ(layout.parkPosition, CameraViewDockPosition::camera_left);
    const auto opening = [&](const char *cid, WindowStatus status) { return listed(cid, status); };
    WindowHistory history;
    *history.add_windowcontrol() = opening("opened", WINDOW_STATUS_NORMALIZED);
    WindowControl &placed = *history.add_windowcontrol()
        = opening("placed", WINDOW_STATUS_NORMALIZED);
    placed.set_x(30);
    placed.set_y(10);
    placed.set_w(50);
    placed.set_h(37.5);
    *history.add_windowcontrol() = opening("max", WINDOW_STATUS_MAXIMIZED);
    room->windowControlList(ZelRoomSocket::sharedSocket(), &history);
    const auto view = [](const char *cid) -> QWidget * {
        const PdfManageModelPtr record = PdfManageModel::find(cid);
        return record && record->pdfVC ? record->pdfVC->view() : nullptr;
    };
    ASSERT_TRUE(view("opened") && view("placed") && view("max"));
    const auto order = [&] {
        QList<qsizetype> at;
        for (const char *cid : {"opened", "placed", "max"})
            at << room->liveRoomBaseV()->children().indexOf(view(cid));
        return at;
    };
    const QList<qsizetype> stacked = order();
    ASSERT_TRUE(std::is_sorted(stacked.begin(), stacked.end()));

    const auto expectPlaces = [&](const char *when) {
        SCOPED_TRACE(when);
        const double W = layout.fullArea->width();
        const double k = W / 1280;
        const QRect opened = view("opened")->geometry();
        EXPECT_NEAR(opened.x(), layout.pureBlackBoardOrigin.x(), 1);
        EXPECT_NEAR(opened.y(), layout.pureBlackBoardOrigin.y(), 1);
        EXPECT_NEAR(opened.width(), 600 * k, 2);
        const QRect placed = view("placed")->geometry();
        EXPECT_NEAR(placed.x(), W * 0.3, 1);
        EXPECT_NEAR(placed.y(), W * 0.1, 1);
        EXPECT_NEAR(placed.width(), W * 0.5, 2);
        EXPECT_NEAR(placed.height(), W * 0.375, 2);
        const QRectF full = layout.maximisedFrame();
        const QRect max = view("max")->geometry();
        EXPECT_NEAR(max.x(), full.x(), 1);
        EXPECT_NEAR(max.y(), full.y(), 1);
        EXPECT_NEAR(max.width(), full.width(), 1);
        EXPECT_NEAR(max.height(), full.height(), 1);
        EXPECT_EQ(order(), stacked);
    };
    expectPlaces("entered");
    for (const CameraAreaType side : {CAMERA_AREA_TYPE_UP, CAMERA_AREA_TYPE_RIGHT,
             CAMERA_AREA_TYPE_DOWN, CAMERA_AREA_TYPE_LEFT}) {
        ClassroomSettings settings;
        settings.set_cameraareatype(side);
        room->receiveClassroomSettingChanged(ZelRoomSocket::sharedSocket(), &settings);
        expectPlaces(CameraAreaType_Name(side).c_str());
    }
    // The teacher makes the classroom's window smaller.
    QWidget *classroom = room->delegate->window();
    const double before = layout.fullArea->width();
    classroom->setGeometry(classroom->geometry().adjusted(120, 60, -120, -60));
    ASSERT_TRUE(waitUntil([&] { return layout.fullArea->width() < before - 200; }));
    expectPlaces("smaller");
}

TEST_F(DocumentWindowsTest, PageButtonsAskTheRoomForThePage)
{
    send(ProtoMsg::DCT_OPEN, "d2", 0, 3);
    const PdfManageModelPtr record = PdfManageModel::find("d2");
    ASSERT_TRUE(record && record->pdfVC);
    PDFBottomBar *bar = record->pdfVC->bottomBar();
    // On page 0 "previous" sends nothing.
    bar->previousPageAction();
    bar->nextPageAction();
    bar->nextPageAction();
    // On the last page "next" sends nothing.
    bar->nextPageAction();
    ASSERT_TRUE(waitUntil([&] { return sentPages().size() >= 2; }));
    ASSERT_TRUE(sentSoFar());
    const auto sent = sentPages();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).controltype(), ProtoMsg::DCT_CHANGED);
    EXPECT_EQ(sent.at(0).current(), 1u);
    EXPECT_EQ(sent.at(1).current(), 2u);
    EXPECT_EQ(sent.at(1).total(), 3u);
    EXPECT_EQ(sent.at(1).cid(), "d2");
    EXPECT_FALSE(sent.at(1).has_uri());
    // The window follows when the room relays the page back.
    EXPECT_TRUE(waitUntil([&] { return record->pdfVC->drawVc()->drawCid == "2@d2"; }));
}

// A page turn, a close or a size pressed while the room is away is refused
// with a word: the window stays as the class has it, and nothing of the
// press reaches the class after the reconnect.
TEST_F(DocumentWindowsTest, PressesWhileTheRoomIsAwayAreRefusedAndNeverSentLater)
{
    send(ProtoMsg::DCT_OPEN, "d3", 1, 3);
    const PdfManageModelPtr record = PdfManageModel::find("d3");
    ASSERT_TRUE(record && record->pdfVC);
    PDFVC *vc = record->pdfVC;
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@d3"; }));
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    server().clearReceived();

    expectEachRefusedWhileAway(
        {
            {"next", clickOn(vc->bottomBar()->nextPageB())},
            {"previous", clickOn(vc->bottomBar()->previousPageB())},
            {"maximise", clickOn(vc->headBar()->scaleBtn())},
            {"close", clickOn(vc->headBar()->closeBtn())},
        },
        [&] {
            EXPECT_TRUE(vc->view()->isVisible());
            EXPECT_EQ(record->curPage, 1);
            EXPECT_FALSE(vc->headBar()->isScale);
        });

    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered()); // counted from the clearing above
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(sentPages().isEmpty());
    EXPECT_TRUE(server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).isEmpty());
    EXPECT_TRUE(vc->view()->isVisible());
    EXPECT_EQ(vc->drawVc()->drawCid, "1@d3");
}

// A drag or a corner resize while the room is away, or one the room left
// in the middle of, is refused with a word: the window stays where the
// class has it, and no move reaches the class after the reconnect.
TEST_F(DocumentWindowsTest, DragsWhileTheRoomIsAwayLeaveTheWindowWhereTheClassHasIt)
{
    send(ProtoMsg::DCT_OPEN, "d6", 0, 3, 10, 5);
    const PdfManageModelPtr record = PdfManageModel::find("d6");
    ASSERT_TRUE(record && record->pdfVC);
    ClassFileBaseView *view = record->pdfVC->view();
    const QRect placed = view->geometry();
    const QPoint body(view->width() / 2, 40);
    const QString refused = roomAwayWord();

    // Pressed while the room is there, released after it went.
    QTest::mousePress(view, Qt::LeftButton, {}, body);
    ASSERT_TRUE(sentSoFar()); // the press's raise, sent while the room was there
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));
    server().clearReceived();
    DJTipHUD::dismiss();
    QMouseEvent move(QEvent::MouseMove, QPointF(body + QPoint(80, 30)),
        view->mapToGlobal(QPointF(body + QPoint(80, 30))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, body + QPoint(80, 30));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), refused);
    EXPECT_EQ(view->geometry(), placed);

    // Begun while it is away: by the body, and by a corner.
    const struct
    {
        const char *name;
        QWidget *at;
        QPoint from;
    } drags[] = {
        {"body", view, body},
        {"corner", view->rightDownBtn(), QPoint(5, 5)},
    };
    for (const auto &d : drags) {
        SCOPED_TRACE(d.name);
        DJTipHUD::dismiss();
        mouseDrag(d.at, d.from, d.from + QPoint(90, 40));
        EXPECT_EQ(DJTipHUD::instance()->label()->text(), refused);
        EXPECT_EQ(view->geometry(), placed);
    }

    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered()); // counted from the clearing above
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).isEmpty());
    EXPECT_EQ(view->geometry(), placed);
}

// Two windows stacked one on the other: a double click on the top one's
// close closes it alone; the second click never reaches the one beneath.
TEST_F(DocumentWindowsTest, ADoubleClickOnACloseClosesOneWindow)
{
    send(ProtoMsg::DCT_OPEN, "d4", 0, 3, 10, 5);
    send(ProtoMsg::DCT_OPEN, "d5", 0, 3, 10, 5);
    const PdfManageModelPtr below = PdfManageModel::find("d4");
    const PdfManageModelPtr top = PdfManageModel::find("d5");
    ASSERT_TRUE(below && below->pdfVC && top && top->pdfVC);
    top->pdfVC->view()->raise();
    QWidget *closeTop = top->pdfVC->headBar()->closeBtn();
    QWidget *closeBelow = below->pdfVC->headBar()->closeBtn();
    QWidget *window = room->view()->window();
    const QPoint at = closeTop->mapTo(window, closeTop->rect().center());
    ASSERT_EQ(at, closeBelow->mapTo(window, closeBelow->rect().center()));
    ASSERT_TRUE(window->windowHandle());
    ASSERT_EQ(window->childAt(at), closeTop);

    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(sentSoFar());
    EXPECT_FALSE(top->pdfVC->view()->isVisible());
    EXPECT_TRUE(below->pdfVC->view()->isVisible());
    QStringList closed;
    for (const auto &w : sent<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL))
        if (w.windowstatus() == ProtoMsg::WINDOW_STATUS_CLOSE)
            closed << QString::fromStdString(w.wid());
    EXPECT_EQ(closed, QStringList {"d5"});
}

TEST_F(DocumentWindowsTest, ChoosingDocumentsSendsTheirKind)
{
    auto doc = std::make_shared<DocuModel>();
    doc->type = ".doc";
    documents->openCourseware(doc);
    EXPECT_EQ(documents->lastNotice(), "暂不支持该文件格式");
    auto report = std::make_shared<DocuModel>();
    documents->openDiagnoseReport(report);
    EXPECT_EQ(documents->lastNotice(), "诊断课当前章节已删除");

    auto pdf = std::make_shared<DocuModel>();
    pdf->type = ".pdf";
    pdf->fileID = "f1";
    pdf->fileName = "书";
    pdf->convertFileUrlList = {QStringLiteral("a"), QStringLiteral("b")};
    documents->openCourseware(pdf);
    ASSERT_TRUE(
        waitUntil([&] { return !server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).isEmpty(); }));
    ProtoMsg::WindowControl w;
    const auto f = server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).last();
    w.ParseFromArray(f.payload.constData(), int(f.payload.size()));
    EXPECT_EQ(w.wid(), "f1");
    EXPECT_EQ(w.document().total(), 2u);
    EXPECT_EQ(w.windowstatus(), ProtoMsg::WINDOW_STATUS_OPEN);
}

// A document the teacher opens while one of her panels is open comes in
// front of the panel when the room gives it back: she sees what she opened.
// The history after a reconnect lists the windows still on screen: each
// stays in front of her panel or behind it, as she had it.
TEST_F(DocumentWindowsTest, TheHistoryAfterAReconnectKeepsWhatWasInFrontOfHerPanel)
{
    QWidget *base = room->liveRoomBaseV();
    auto *panel = new QWidget(base);
    panel->setProperty(ImageHelpers::kKeepAboveDocuments, true);
    panel->setGeometry(0, 0, 200, 150);
    panel->show();
    const auto guard = qScopeGuard([panel] { delete panel; });
    const struct
    {
        const char *cid;
        ProtoMsg::WindowStatus status;
        bool inFront;
    } cases[] = {
        {"maxFront", ProtoMsg::WINDOW_STATUS_MAXIMIZED, true},
        {"placedFront", ProtoMsg::WINDOW_STATUS_NORMALIZED, true},
        {"maxBehind", ProtoMsg::WINDOW_STATUS_MAXIMIZED, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cid);
        ProtoMsg::WindowHistory history;
        *history.add_windowcontrol() = listed(c.cid, c.status);
        room->windowControlList(ZelRoomSocket::sharedSocket(), &history);
        const PdfManageModelPtr record = PdfManageModel::find(c.cid);
        ASSERT_TRUE(record && record->pdfVC);
        QWidget *window = record->pdfVC->view();
        const auto inFront
            = [&] { return base->children().indexOf(window) > base->children().indexOf(panel); };
        // Opened by the class, it lands behind her panel; she may bring it over.
        ASSERT_FALSE(inFront());
        if (c.inFront)
            window->raise();

        room->windowControlList(ZelRoomSocket::sharedSocket(), &history);
        EXPECT_EQ(inFront(), c.inFront);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(DocumentWindowsTest, ADocumentSheOpensComesInFrontOfHerPanel)
{
    QWidget *base = room->liveRoomBaseV();
    auto *panel = new QWidget(base);
    panel->setProperty(ImageHelpers::kKeepAboveDocuments, true);
    panel->setGeometry(base->rect());
    panel->show();
    auto pdf = std::make_shared<DocuModel>();
    pdf->type = ".pdf";
    pdf->fileID = "f2";
    pdf->fileName = "讲义";
    pdf->convertFileUrlList = {page.toString()};
    ASSERT_TRUE(documents->openCourseware(pdf));
    BaseWindowView *opened = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        opened = BaseWindowView::windowList().value("f2");
        return opened && opened->isVisible();
    }));
    ASSERT_TRUE(handledSoFar());
    const QObjectList order = base->children();
    EXPECT_GT(order.indexOf(opened), order.indexOf(panel));

    delete panel;
}

namespace {

// With the main board and its colour board.
class DocumentWindowsOnTheBoardTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        CoursewareClassroomFixture::SetUp();
        Whiteboard::install();
        ASSERT_TRUE(enterWithDocuments());
        page = files.write("p.png", drawnPng(300, 200));
    }
    void TearDown() override
    {
        CoursewareClassroomFixture::TearDown();
        ClassroomNeighbours::shared().resetForTesting();
        Global::shared().chooseGraphBtn = ColorGraphBtnType::curveBtn;
    }
    PDFVC *openWindow(const QString &cid)
    {
        ProtoMsg::DocumentControl m;
        m.set_cid(cid.toStdString());
        m.set_controltype(ProtoMsg::DCT_OPEN);
        m.set_uri(page.toString().toStdString());
        m.set_total(1);
        room->receiveDocumentControlMsg(ZelRoomSocket::sharedSocket(), &m);
        PdfManageModelPtr record = PdfManageModel::find(cid);
        return record ? record->pdfVC.data() : nullptr;
    }

    PageFiles files;
    QUrl page;
};

} // namespace

TEST_F(DocumentWindowsOnTheBoardTest, WindowsOpenedAfterAShapeWasChosenDrawThatShape)
{
    auto *board = dynamic_cast<ClassroomMainBoard *>(room->neighbours().board.get());
    ASSERT_TRUE(board && board->palette());
    PDFVC *before = openWindow("d1");
    ASSERT_TRUE(before);

    const struct
    {
        ColorGraphBtnType shape;
        DrawType mode;
    } shapes[] = {
        {ColorGraphBtnType::rectBtn, DrawType::rect},
        {ColorGraphBtnType::circleBtn, DrawType::ellipse},
        {ColorGraphBtnType::lineBtn, DrawType::line},
    };
    int n = 0;
    for (const auto &s : shapes) {
        SCOPED_TRACE(int(s.shape));
        QTest::mouseClick(board->palette()->graphButton(s.shape), Qt::LeftButton);
        EXPECT_EQ(before->drawVc()->drawView()->typeTemp, s.mode); // already open
        PDFVC *after = openWindow(QStringLiteral("n%1").arg(++n));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->drawVc()->drawView()->typeTemp, s.mode);
    }
}
