// The main board against the stand-in service: a scripted student's drawing
// shows on the teacher's board, the teacher's stroke reaches the student in
// order, and after a cut connection and the history replay the board and
// the notes store hold every object once.
#include "DrawnPng.h"
#include "EnteredStudent.h"
#include "TestSupport.h"
#include "app/shell/Global.h"
#include "classroom-service/signalling/SignallingFrame.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/signalling/StudentDrawing.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/BoardHistoryReplay.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace ProtoMsg;

namespace {
// Login, drawing and room lookup share these ids, so server().room(kClass) is the room that both
// sides joined. The board id serves twice in the notes store, as the document and as the page:
// notes(kBoard, kBoard).
const QString kClass = QStringLiteral("c-board");
const QString kTeacher = QStringLiteral("1002");
const QString kBoard = QStringLiteral("5000");

// The classroom's part of the join: the handshake, and the board lists of
// the history handed to the board.
class Classroom : public ZelRoomSocketDelegate
{
public:
    // The replay is bound to the board here, so the board has to be created before the classroom
    // and released after it.
    explicit Classroom(DrawingVC *board)
        : history(board)
    {
    }
    // One map serves the login and both reconnect messages, so the service sees the same member at
    // every step of the join.
    QVariantMap info() const
    {
        return {{QStringLiteral("userId"), kTeacher},
            {QStringLiteral("userName"), QStringLiteral("王老师")}, {QStringLiteral("userType"), 2},
            {QStringLiteral("classId"), kClass}};
    }
    // Each step of the join waits for an answer: connecting sends the login, the member response
    // sends "reconnect", the permission list sends "ready", and a reconnect answer containing
    // "success" completes the entry. A new connection runs the same chain again without help from
    // the test.
    void socketDidConnect(ZelRoomSocket &socket) override { socket.sendLoginUserInfo(info()); }
    void receiveMemberResponse(ZelRoomSocket &socket, const MemberResponse *) override
    {
        socket.sendMemberReconnectWithInfo(QStringLiteral("reconnect"), info());
    }
    // The five list callbacks pass their list straight to the replay. They run on every entry, so
    // after a reconnect they bring objects that the board may already show.
    void trailHistoryList(ZelRoomSocket &, const TrailHistoryList *m) override
    {
        history.trailHistoryList(m);
    }
    void textHistoryList(ZelRoomSocket &, const TextHistoryList *m) override
    {
        history.textHistoryList(m);
    }
    void rectHistoryList(ZelRoomSocket &, const CanvasRectHistoryList *m) override
    {
        history.rectHistoryList(m);
    }
    void ellipseHistoryList(ZelRoomSocket &, const CanvasEllipseHistoryList *m) override
    {
        history.ellipseHistoryList(m);
    }
    void imageHistoryList(ZelRoomSocket &, const ImageHistoryList *m) override
    {
        history.imageHistoryList(m);
    }
    // The content of the permission list is not used; its arrival is the cue to report "ready".
    void permissionHistoryList(ZelRoomSocket &socket, const PermissionControl *) override
    {
        socket.sendMemberReconnectWithInfo(QStringLiteral("ready"), info());
    }
    void receiveReconnect(ZelRoomSocket &, const MemberReconnect *m) override
    {
        // Counts completed entries and does not just flag them, so a test can tell the entry after
        // a cut (2) from the first one (1). A null message is ignored.
        if (m && QString::fromStdString(m->action()).contains(QLatin1String("success")))
            ++entries;
    }
    BoardHistoryReplay history;
    int entries = 0;
};

// Runs a real canvas controller and the shared socket against an in-process service. The notes
// store, the dispatcher and the socket are shared by all tests in the process, so SetUp prepares
// them and TearDown returns them to a neutral state.
class BoardStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalNotesDB::shared().clearAll();
        board = std::make_unique<DrawingVC>();
        board->resize(1020, 600);
        board->setupCanvas();
        // The view is resized only after setupCanvas(). The main board is 50 widths tall, so a
        // width of 1000 gives a height of 50000.
        board->drawView()->resize(1000, 50000);
        // The outgoing queue asks this source for the user id, so it must name the same teacher
        // that logs in through Classroom::info().
        board->queue().userIdSource = [] { return std::optional<QString>(kTeacher); };
        classroom = std::make_unique<Classroom>(board.get());
        // The dispatcher gets plain pointers and owns neither object. Both delegates must be in
        // place before enter() connects, or the join would have nobody to answer it.
        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        dispatch.setRoomDelegate(classroom.get());
        dispatch.setMainCanvasDelegate(board.get());
        socket().setTiming({std::chrono::milliseconds(20), std::chrono::milliseconds(2000)});
    }
    void TearDown() override
    {
        // Order matters: the connection is closed and the dispatcher reset while both delegates
        // still exist. The classroom then goes before the board that its replay was built on. The
        // default timing is put back because the next test uses the same socket.
        socket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        socket().setTiming(ZelRoomSocket::Timing());
        classroom.reset();
        board.reset();
        LocalNotesDB::shared().clearAll();
    }

    static ZelRoomSocket &socket() { return ZelRoomSocket::sharedSocket(); }
    SignallingServer &server() { return stand.service().signalling(); }

    // `entries` is the total since SetUp, not the number of new entries. A failed ASSERT leaves
    // only this helper, and the calling test carries on.
    void enter(int entries = 1)
    {
        ASSERT_TRUE(socket().connectToHost(QStringLiteral("127.0.0.1"), server().port()));
        ASSERT_TRUE(waitUntil([&] { return classroom->entries == entries; }));
    }

    // Opens a separate connection for a student of the same class; the caller owns the student and
    // keeps it for as long as it is needed.
    std::unique_ptr<SignallingStudent> student(const QString &uId)
    {
        return enteredStudent(server().port(), memberLogin(uId, kClass));
    }

    DrawingView &view() { return *board->drawView(); }

    // Declared first, so it is destroyed last: the service outlives the board and the classroom.
    StandInTest stand;
    std::unique_ptr<DrawingVC> board;
    std::unique_ptr<Classroom> classroom;
};

// Makes n points, each one unit to the right and half a unit down from the last: line(10, 10, 6)
// runs from (10, 10) to (15, 12.5).
QList<QPointF> line(double x, double y, int n)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points.append(QPointF(x + i, y + i * 0.5));
    return points;
}
} // namespace

TEST_F(BoardStandInTest, AStudentsDrawingShowsAndTheTeachersStrokeReachesTheStudentInOrder)
{
    enter();
    auto s1 = student(QStringLiteral("s1"));
    StudentDrawing::stroke(*s1, kBoard, QStringLiteral("st"), line(10, 10, 6));
    StudentDrawing::rect(*s1, kBoard, QStringLiteral("sr"), QRectF(20, 20, 10, 5));
    StudentDrawing::text(
        *s1, kBoard, QStringLiteral("sx"), QPointF(30, 30), QStringLiteral("学生"));
    // The text was sent last on the student's one connection, so once it shows, the stroke and the
    // rectangle before it can be checked without further waiting.
    ASSERT_TRUE(waitUntil([&] { return view().textLayerArr.size() == 1; }));
    auto stroke = view().drawLayerArr.first(QStringLiteral("st"));
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->pointsArr.size(), 6);
    EXPECT_FALSE(stroke->live);
    EXPECT_TRUE(view().drawLayerArr.first(QStringLiteral("sr")));
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard).size(), 1u);

    // The teacher's stroke: down, then the points, then the end, as queued.
    s1->clearReceived();
    CanvasOutgoingQueue &q = board->queue();
    q.queuePenDown(QStringLiteral("tt"), kBoard, 0xffff1900u, 50, 50, 0.2f);
    // Ten points, x from 51 to 60, are queued one at a time with no pause between them.
    for (int i = 1; i <= 10; ++i)
        q.queuePenDraw(QStringLiteral("tt"), kBoard, 50 + i, 50);
    q.queuePenDone(QStringLiteral("tt"), kBoard, 61, 50);
    // The end of the stroke is the last thing queued, so its arrival means that the earlier frames
    // are in as well.
    ASSERT_TRUE(waitUntil([&] { return !s1->receivedOf(2, PEN_DONE).isEmpty(); }));
    // Only the pen frames of module 2 are compared. The exact list allows a single PEN_DRAW, so
    // the ten queued points must have travelled together in one message.
    QList<quint16> order;
    for (const auto &f : s1->received()) {
        if (f.module == 2 && (f.type == PEN_DOWN || f.type == PEN_DRAW || f.type == PEN_DONE))
            order.append(f.type);
    }
    EXPECT_EQ(order, QList<quint16>({PEN_DOWN, PEN_DRAW, PEN_DONE}));
    // Ten points with an x and a y each make 20 coordinates; the end point (61, 50) belongs to
    // PEN_DONE and is not among them.
    EXPECT_EQ(s1->messages<CanvasPenDraw>(2, PEN_DRAW)[0].coordinate_size(), 20);
}

TEST_F(BoardStandInTest, AfterACutAndTheHistoryReplayEveryObjectIsThereOnce)
{
    enter();
    auto s1 = student(QStringLiteral("s1"));
    StudentDrawing::stroke(*s1, kBoard, QStringLiteral("st"), line(10, 10, 6));
    StudentDrawing::rect(*s1, kBoard, QStringLiteral("sr"), QRectF(20, 20, 10, 5));
    StudentDrawing::ellipse(*s1, kBoard, QStringLiteral("se"), QRectF(40, 20, 10, 5));
    StudentDrawing::text(
        *s1, kBoard, QStringLiteral("sx"), QPointF(30, 30), QStringLiteral("学生"));
    StudentDrawing::picture(*s1, kBoard, QStringLiteral("sp"),
        stand.service().httpBase() + QStringLiteral("files/none.png"), QRectF(60, 60, 20, 10));
    // A stroke on another page of a document is filed, not drawn.
    StudentDrawing::stroke(*s1, QStringLiteral("1@doc"), QStringLiteral("sd"), line(5, 5, 3));
    // The stroke goes directly into the outgoing queue and not through the canvas, so the
    // teacher's own view does not draw it. It can appear there only when the history brings it
    // back.
    CanvasOutgoingQueue &q = board->queue();
    q.queuePenDown(QStringLiteral("tt"), kBoard, 0xffff1900u, 50, 50, 0.2f);
    q.queuePenDraw(QStringLiteral("tt"), kBoard, 51, 51);
    q.queuePenDone(QStringLiteral("tt"), kBoard, 52, 52);
    // The view shows the student's five board objects: st, sr, se, sx and sp. The service holds
    // three strokes: st, tt and sd, the last on the other page. Both must be settled before the
    // cut, or the replay would have less to return.
    ASSERT_TRUE(waitUntil(
        [&] { return view().objectCount() == 5 && server().room(kClass)->strokes().size() == 3; }));

    // The port is noted before closing because the service must listen on the same one again: the
    // socket reconnects by itself, and enter() is not called a second time.
    const quint16 port = server().port();
    server().close();
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(waitUntil([&] { return classroom->entries == 2; }));
    // The sixth object is tt, which comes from the service's history.
    ASSERT_TRUE(waitUntil([&] { return view().objectCount() == 6; }));
    // Every replay batch has run: batches follow each other 0.1 s apart.
    ASSERT_TRUE(outlastTimers(1000));

    // Adds up the matches in all three containers, so the caller need not know which one holds a
    // kind, and an object drawn twice gives 2.
    auto once = [&](const char *lid) {
        const QString id = QString::fromLatin1(lid);
        return view().drawLayerArr.all(id).size() + view().textLayerArr.all(id).size()
            + view().localImgArr.all(id).size();
    };
    for (const char *lid : {"st", "sr", "se", "sx", "sp", "tt"})
        EXPECT_EQ(once(lid), 1u) << lid;
    // The total also catches what the loop cannot see, such as sd drawn on the wrong page.
    EXPECT_EQ(view().objectCount(), 6);
    const auto &db = LocalNotesDB::shared();
    // The board's two pens are st and tt. The stroke sd is counted separately below, under
    // document "doc" and page "1@doc".
    EXPECT_EQ(db.notes<CanvasPen>(kBoard, kBoard).size(), 2u);
    EXPECT_EQ(db.notes<CanvasRect>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasEllipse>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasText>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasImage>(kBoard, kBoard).size(), 1u);
    EXPECT_EQ(db.notes<CanvasPen>(QStringLiteral("doc"), QStringLiteral("1@doc")).size(), 1u);
}

TEST_F(BoardStandInTest, ASeededBoardOfManyStrokesIsReplayedOnJoin)
{
    // The room exists once someone joined; seed it, then the teacher joins.
    auto s1 = student(QStringLiteral("s1"));
    // The strokes are put into the room on the service side, so none of them reaches the teacher
    // as live drawing; all 3000 have to come through the history.
    StudentDrawing::seedStrokes(*server().room(kClass), 3000);
    enter();
    ASSERT_TRUE(waitUntil([&] { return view().drawLayerArr.size() == 3000; }));
    EXPECT_EQ(LocalNotesDB::shared().notes<CanvasPen>(kBoard, kBoard).size(), 3000u);
}

namespace {
// Works for any history whose entries have a lid. A set ignores order and repeats, so comparing
// two of them tells which objects exist, not how often each is held.
template<typename H> std::set<std::string> lidsOf(const H &history)
{
    std::set<std::string> lids;
    history.forEach([&](const auto &e) { lids.insert(e.lid()); });
    return lids;
}
// The same set from the teacher's store, limited to the main board's page.
template<typename M> std::set<std::string> storedLids()
{
    std::set<std::string> lids;
    for (const auto &n : LocalNotesDB::shared().notes<M>(kBoard, kBoard))
        lids.insert(n->lid());
    return lids;
}
// Joins the ids from every received message of this type, so a history split over several messages
// still gives one set. `entries` picks the repeated field, because each list message names its own
// differently.
template<typename List, typename F>
std::set<std::string> receivedLids(SignallingStudent &s, quint16 type, F entries)
{
    std::set<std::string> lids;
    for (const List &list : s.messages<List>(SignallingFrame::moduleHistory, type)) {
        for (const auto &e : entries(list))
            lids.insert(e.lid());
    }
    return lids;
}
} // namespace

// Drives the canvas with real mouse and key events, then compares three holders of the board: the
// teacher's store, the service's history and the lists sent to a student who joins afterwards.
TEST_F(BoardStandInTest, TheTeachersWholeBoardReachesTheServiceAndALateStudent)
{
    enter();
    Global &global = Global::shared();
    global.permission = true;
    global.weight = 0.2f;
    global.chooseColor = QStringLiteral("#FFFF1900");
    global.fillColor = QStringLiteral("#FF00FF90");
    DrawingView &v = view();
    // Follows Qt's rules for mouse events: a move has no causing button but the left one is held,
    // while a release is caused by the left button and leaves none held. sendEvent() returns only
    // after the view has handled the event.
    auto mouse = [&](QEvent::Type type, QPointF at) {
        QMouseEvent e(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&v, &e);
    };
    // The tool is set before the press. The release happens at the last point, or at the starting
    // point when `through` is empty, which makes the gesture a plain click.
    auto gesture = [&](DrawType tool, QPointF from, QList<QPointF> through) {
        v.typeTemp = tool;
        mouse(QEvent::MouseButtonPress, from);
        for (QPointF p : through)
            mouse(QEvent::MouseMove, p);
        mouse(QEvent::MouseButtonRelease, through.isEmpty() ? from : through.last());
    };
    // Control is held for every key, so each call is a shortcut and never typed text.
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
        QCoreApplication::sendEvent(&v, &e);
    };

    // Every kind: a stroke, a line, a rectangle, an ellipse, a text and a
    // picture from the clipboard, uploaded to the service.
    gesture(DrawType::drawing, {100, 100}, {{150, 120}, {200, 140}});
    gesture(DrawType::line, {100, 300}, {{300, 300}});
    gesture(DrawType::rect, {400, 100}, {{500, 200}});
    gesture(DrawType::ellipse, {600, 100}, {{700, 200}});
    // The click opens an edit field, which is reached through global.textField. The typed text
    // becomes a board object when the editing is committed.
    gesture(DrawType::texting, {100, 500}, {});
    QTest::keyClicks(qobject_cast<DrawTextfield *>(global.textField.data()), "board");
    DrawTextfield::commitEditingTextFields();
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), drawnPng(QSize(40, 20), Qt::blue));
    QGuiApplication::clipboard()->setMimeData(data);
    key(Qt::Key_V);
    // The picture is uploaded before it counts as stored, so the test waits for it. Clearing the
    // clipboard afterwards leaves no picture for the second Ctrl+V to paste.
    ASSERT_TRUE(waitUntil([&] { return storedLids<CanvasImage>().size() == 1; }));
    QGuiApplication::clipboard()->clear();

    // Move the stroke, delete the line, undo and redo the picture and the
    // text, copy and paste everything.
    gesture(DrawType::selected, {150, 120}, {{150, 170}});
    // (200, 300) lies in the middle of the line from (100, 300) to (300, 300), so this click
    // selects the line for the delete that follows.
    gesture(DrawType::selected, {200, 300}, {});
    key(Qt::Key_D);
    // Two undos are matched by two redos, so the board ends with the same objects as before them;
    // the counts below depend on that balance.
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    key(Qt::Key_Y);
    key(Qt::Key_Y);
    board->drawingMenuActions(1000);
    key(Qt::Key_C);
    key(Qt::Key_V);
    ASSERT_EQ(v.drawLayerArr.size(), 6); // stroke, rectangle, ellipse and their copies
    ASSERT_EQ(v.textLayerArr.size(), 2);
    ASSERT_EQ(v.localImgArr.size(), 2);

    // The service's history and the teacher's store describe one board.
    SignallingRoom &room = *server().room(kClass);
    // EXPECT lets the test go on after a timeout, so the separate comparisons below can show which
    // kind differs and by which ids.
    EXPECT_TRUE(waitUntil(
        [&] {
            return lidsOf(room.strokes()) == storedLids<CanvasPen>()
                && lidsOf(room.rects()) == storedLids<CanvasRect>()
                && lidsOf(room.ellipses()) == storedLids<CanvasEllipse>()
                && lidsOf(room.texts()) == storedLids<CanvasText>()
                && lidsOf(room.images()) == storedLids<CanvasImage>();
        }));
    EXPECT_EQ(lidsOf(room.strokes()), storedLids<CanvasPen>());
    EXPECT_EQ(lidsOf(room.rects()), storedLids<CanvasRect>());
    EXPECT_EQ(lidsOf(room.ellipses()), storedLids<CanvasEllipse>());
    EXPECT_EQ(lidsOf(room.texts()), storedLids<CanvasText>());
    EXPECT_EQ(lidsOf(room.images()), storedLids<CanvasImage>());
    // Two empty sets would also be equal, so the sizes are checked too: each kind has the original
    // and its copy, under different ids.
    EXPECT_EQ(storedLids<CanvasPen>().size(), 2u);
    EXPECT_EQ(storedLids<CanvasRect>().size(), 2u);
    EXPECT_EQ(storedLids<CanvasEllipse>().size(), 2u);
    EXPECT_EQ(storedLids<CanvasText>().size(), 2u);
    EXPECT_EQ(storedLids<CanvasImage>().size(), 2u);

    // A student joining now draws the same board.
    auto late = student(QStringLiteral("late"));
    // Waits only for the image list but reads all five afterwards, so the check relies on the
    // image list arriving after the others.
    ASSERT_TRUE(waitUntil([&] {
        return !late->receivedOf(SignallingFrame::moduleHistory, TRAIL_CANVAS_IMAGE_HISTORY)
                    .isEmpty();
    }));
    // The store already matched the service, so equality here means that the late student was
    // given that same board.
    EXPECT_EQ((receivedLids<TrailHistoryList>(*late, TRAIL_HISTORY,
                  [](const TrailHistoryList &l) { return l.trailhistorys(); })),
        storedLids<CanvasPen>());
    EXPECT_EQ((receivedLids<CanvasRectHistoryList>(*late, TRAIL_CANVAS_RECT_HISTORY,
                  [](const CanvasRectHistoryList &l) { return l.canvasrectlist(); })),
        storedLids<CanvasRect>());
    EXPECT_EQ((receivedLids<CanvasEllipseHistoryList>(*late, TRAIL_CANVAS_ELLIPSE_HISTORY,
                  [](const CanvasEllipseHistoryList &l) { return l.canvasellipselist(); })),
        storedLids<CanvasEllipse>());
    EXPECT_EQ((receivedLids<TextHistoryList>(
                  *late, TEXT_HISTORY, [](const TextHistoryList &l) { return l.texthistorys(); })),
        storedLids<CanvasText>());
    EXPECT_EQ((receivedLids<ImageHistoryList>(*late, TRAIL_CANVAS_IMAGE_HISTORY,
                  [](const ImageHistoryList &l) { return l.images(); })),
        storedLids<CanvasImage>());
}
