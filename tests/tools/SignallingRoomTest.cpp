/*
 * Drives a SignallingRoom directly, without sockets or a server, and checks the state it keeps for
 * those who enter later. Encoded protobuf messages go in through apply(), which picks the handling
 * by message type. The result is read back mostly by decoding frames of historyFrames(), and in
 * places through accessors such as strokes(), windows(), member() and classBreak(). The order of
 * the apply() calls matters within a test, since later messages update, move or remove what
 * earlier ones created.
 */
#include "classroom-service/signalling/SignallingRoom.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ProtoMsg;

namespace {
// The fixed weight, colour and z let a test see that what only the first message of a stroke
// carries is still there after later ones.
CanvasPenDown penDown(const char *cid, const char *lid, float x, float y)
{
    CanvasPenDown m;
    m.set_cid(cid);
    m.set_lid(lid);
    m.set_x(x);
    m.set_y(y);
    m.set_weight(2);
    m.set_color(0xff00ff00);
    m.set_z(1700000000);
    return m;
}

// The points are a flat list of x and y in turn, so {3, 4, 5, 6} adds two points.
CanvasPenDraw penDraw(const char *cid, const char *lid, std::initializer_list<float> points)
{
    CanvasPenDraw m;
    m.set_cid(cid);
    m.set_lid(lid);
    for (float p : points)
        m.add_coordinate(p);
    return m;
}

// The partial parse accepts a message whose required fields are missing. A payload that does not
// decode fails the test but does not stop it, and what was parsed is still returned.
template<typename T> T decoded(const SignallingOutFrame &frame)
{
    T m;
    EXPECT_TRUE(m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size())));
    return m;
}

// Returns the first match, or null when the replay has no such frame. The pointer leads into the
// list passed in, so that list has to live as long as the pointer is used; a temporary list lasts
// only to the end of the full expression.
const SignallingOutFrame *findFrame(
    const QList<SignallingOutFrame> &frames, quint16 module, quint16 type)
{
    for (const auto &f : frames) {
        if (f.module == module && f.type == type)
            return &f;
    }
    return nullptr;
}

// Copies the repeated field into a vector, which can be compared with a literal list in one check.
std::vector<float> coordinates(const TrailHistory &h)
{
    return {h.coordinates().begin(), h.coordinates().end()};
}
} // namespace

// Compares the whole sequence of module and type, so a missing, extra or swapped frame fails.
// Nobody has logged in and nothing is drawn here, which means the other frames in the list are
// replayed even when they have nothing to report.
TEST(SignallingRoom, ReplaysHistoryInTheOrderTheClientRelies)
{
    SignallingRoom room(QStringLiteral("c1"));
    ClassroomSettings settings;
    settings.set_cameraareashow(true);
    // The settings are applied first because a room that never received any leaves their frame out
    // of the replay.
    room.apply(CLASSROOM_SETTINGS_CHANGED, encodeMessage(settings), {});

    QList<QPair<int, int>> order;
    for (const auto &f : room.historyFrames())
        order.append({f.module, f.type});
    const QList<QPair<int, int>> expected = {
        {3, 6000},
        {3, 6001},
        {3, 6008},
        {3, 6009},
        {3, 6010},
        {3, 6004},
        {3, 6002},
        {3, 6003},
        {3, 6005},
        {3, 6007},
        {3, 6011},
        {3, 6012},
        {3, 6013},
        {3, 6014},
        {1, 7}, // the members before their device reports
        {3, 6015},
        {3, 20000}, // the layout before the tiles and windows on it
        {3, 6101},
        {3, 6102},
        {3, 30101},
        {3, 6006},
    };
    EXPECT_EQ(order, expected);
}

// Follows one stroke through down, draw, done and move, with a second canvas, a deletion and
// unusable input mixed in. Strokes are told apart by canvas and lid together.
TEST(SignallingRoom, StrokeHistoryFollowsTheStrokesLife)
{
    struct Step
    {
        quint16 type;
        QByteArray payload;
    };
    // The done message brings a last point of its own, which has to be added to the stroke's
    // coordinates.
    CanvasPenDone done;
    done.set_cid("5000");
    done.set_lid("a");
    done.set_x(9);
    done.set_y(10);
    // A move gives the stroke an offset in x and y; the points already drawn are not rewritten.
    CanvasPenMoved moved;
    moved.set_cid("5000");
    moved.set_lid("a");
    moved.set_x(20);
    moved.set_y(-5);
    CanvasPenDeleted deleted;
    deleted.set_cid("5000");
    deleted.set_lid("b");

    SignallingRoom room(QStringLiteral("c1"));
    const Step steps[] = {
        {PEN_DOWN, encodeMessage(penDown("5000", "a", 1, 2))},
        {PEN_DRAW, encodeMessage(penDraw("5000", "a", {3, 4, 5, 6}))},
        {PEN_DRAW, encodeMessage(penDraw("5000", "a", {7, 8}))},
        {PEN_DONE, encodeMessage(done)},
        {PEN_MOVED, encodeMessage(moved)},
        // Same lid on another canvas is another stroke; "b" is drawn and deleted.
        {PEN_DOWN, encodeMessage(penDown("2@doc", "a", 50, 50))},
        {PEN_DOWN, encodeMessage(penDown("5000", "b", 0, 0))},
        {PEN_DELETED, encodeMessage(deleted)},
        // Points of a stroke nobody started, and bytes that do not decode.
        {PEN_DRAW, encodeMessage(penDraw("5000", "zz", {1, 1}))},
        {PEN_DRAW, QByteArray("\xff\xff\xff", 3)},
    };
    // The steps share one room, so each acts on what the ones before left. The last payload is
    // three 0xff bytes, a varint that never ends, which protobuf refuses to parse.
    for (const Step &s : steps)
        room.apply(s.type, s.payload, QStringLiteral("t"));

    // The list of frames is a temporary here; it lives until decoded() has returned its own copy
    // of the message.
    const auto list = decoded<TrailHistoryList>(*findFrame(room.historyFrames(), 3, TRAIL_HISTORY));
    // Left are "a" on 5000 and "a" on 2@doc. Stroke "b" was deleted, and the draw for "zz" must
    // not have created a stroke.
    ASSERT_EQ(list.trailhistorys_size(), 2);
    const TrailHistory &a = list.trailhistorys(0);
    EXPECT_EQ(a.cid(), "5000");
    EXPECT_EQ(a.lid(), "a");
    // 1, 2 come from the down, 3 to 6 from the first draw, 7, 8 from the second and 9, 10 from the
    // done.
    EXPECT_EQ(coordinates(a), (std::vector<float> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The offset is the one from the move, while the first coordinate above is still 1.
    EXPECT_EQ(a.x(), 20);
    EXPECT_EQ(a.y(), -5);
    EXPECT_EQ(a.weight(), 2);
    EXPECT_EQ(a.color(), 0xff00ff00);
    EXPECT_EQ(a.z(), 1700000000);
    EXPECT_EQ(list.trailhistorys(1).cid(), "2@doc");
}

// Later messages about an element carry only some of its fields. The room has to merge them into
// what it holds, so that a late entrant gets one complete, current element and not the last
// message alone.
TEST(SignallingRoom, TextsShapesAndPicturesKeepTheirLatestState)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");

    CanvasTextAdded added;
    added.set_cid("5000");
    added.set_lid("t1");
    added.set_x(1);
    added.set_z(77);
    room.apply(TEXT_ADDED, encodeMessage(added), t);
    // This change names only the content; the position and z from the adding message have to
    // survive it.
    CanvasTextChanged changed;
    changed.set_cid("5000");
    changed.set_lid("t1");
    changed.set_content("typing");
    room.apply(TEXT_CHANGED, encodeMessage(changed), t);
    // Finishing replaces the typed content and sets x to 3, which the move further down then
    // overrides with 8.
    CanvasTextDone finished;
    finished.set_cid("5000");
    finished.set_lid("t1");
    finished.set_content("你好");
    finished.set_x(3);
    room.apply(TEXT_DONE, encodeMessage(finished), t);
    // A text finished empty disappears.
    added.set_lid("t2");
    // The same message objects are used again with another lid, so "t2" is added just like "t1"
    // and differs only in how it is finished.
    room.apply(TEXT_ADDED, encodeMessage(added), t);
    finished.set_lid("t2");
    finished.set_content("");
    room.apply(TEXT_DONE, encodeMessage(finished), t);
    CanvasTextMoved moved;
    moved.set_cid("5000");
    moved.set_lid("t1");
    moved.set_x(8);
    moved.set_y(9);
    room.apply(TEXT_MOVED, encodeMessage(moved), t);
    // Typing into, or moving, a text nobody added creates nothing.
    changed.set_lid("t3");
    room.apply(TEXT_CHANGED, encodeMessage(changed), t);
    moved.set_lid("t4");
    room.apply(TEXT_MOVED, encodeMessage(moved), t);

    CanvasRect rect;
    rect.set_cid("5000");
    rect.set_lid("r1");
    rect.set_x(1);
    rect.set_w(10);
    rect.set_pencolor(5);
    room.apply(RECT_DOWN, encodeMessage(rect), t);
    // A sample of a rectangle being drawn, with nothing but its ids and the new width. Fields it
    // leaves out must not be reset.
    CanvasRect sample;
    sample.set_cid("5000");
    sample.set_lid("r1");
    sample.set_w(30);
    room.apply(RECT_DRAW, encodeMessage(sample), t);

    CanvasImage image;
    image.set_cid("1@doc");
    image.set_lid("i1");
    image.set_url("https://x/y.png");
    room.apply(IMAGE_ADDED, encodeMessage(image), t);
    // Two pictures that differ only in lid are added, and the second is deleted, so the deletion
    // has to go by lid and leave "i1" alone.
    image.set_lid("i2");
    room.apply(IMAGE_ADDED, encodeMessage(image), t);
    room.apply(IMAGE_DELETED, encodeMessage(image), t);

    const auto frames = room.historyFrames();
    const auto texts = decoded<TextHistoryList>(*findFrame(frames, 3, TEXT_HISTORY));
    // Only "t1" is left: "t2" was finished empty, and "t3" and "t4" were never added.
    ASSERT_EQ(texts.texthistorys_size(), 1);
    EXPECT_EQ(texts.texthistorys(0).content(), "你好");
    EXPECT_EQ(texts.texthistorys(0).x(), 8);
    EXPECT_EQ(texts.texthistorys(0).y(), 9);
    // The z was given once, when the text was added, and neither the finish nor the move mentions
    // it.
    EXPECT_EQ(texts.texthistorys(0).z(), 77);

    const auto rects
        = decoded<CanvasRectHistoryList>(*findFrame(frames, 3, TRAIL_CANVAS_RECT_HISTORY));
    ASSERT_EQ(rects.canvasrectlist_size(), 1);
    // The width went from 10 in the down message to 30 in the sample.
    EXPECT_EQ(rects.canvasrectlist(0).w(), 30);
    EXPECT_EQ(rects.canvasrectlist(0).x(), 1); // kept from the down
    EXPECT_EQ(rects.canvasrectlist(0).pencolor(), 5u);

    const auto images
        = decoded<ImageHistoryList>(*findFrame(frames, 3, TRAIL_CANVAS_IMAGE_HISTORY));
    ASSERT_EQ(images.images_size(), 1);
    EXPECT_EQ(images.images(0).lid(), "i1");
}

// One batch message can move, delete or copy several elements. The batch names the canvas, and
// each element in it has its own lid. The steps build on each other: the stroke "p" is deleted
// only at the end, after the copies have arrived.
TEST(SignallingRoom, BatchMovesDeletionsAndCopies)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");
    room.apply(PEN_DOWN, encodeMessage(penDown("5000", "p", 0, 0)), t);
    CanvasRect rect;
    rect.set_cid("5000");
    rect.set_lid("r");
    room.apply(RECT_DONE, encodeMessage(rect), t);

    CanvasMsgAmountMoved moved;
    moved.set_cid("5000");
    // The kind of a stroke or shape is found by id, whatever the element says.
    auto *e = moved.add_singlemsg();
    e->set_lid("r");
    e->set_x(40);
    e->set_y(41);
    // Deliberately the wrong kind for a rectangle: the move must still reach "r".
    e->set_trailtype(TRAIL_PEN);
    room.apply(GENERAL_MSG_AMOUNT_MOVE, encodeMessage(moved), t);

    CanvasMsgAmountCopyed copied;
    copied.set_cid("5000");
    // A copied stroke arrives with its own lid and points but no canvas of its own, so the room
    // has to fill in the canvas of the batch. The copied text below does name one.
    CanvasPen *pen = copied.add_singlemsg()->mutable_trailmsg();
    pen->set_lid("p2");
    pen->add_coordinates(1);
    pen->add_coordinates(2);
    CanvasText *text = copied.add_singlemsg()->mutable_textmsg();
    text->set_cid("5000");
    text->set_lid("tx");
    text->set_content("copied");
    room.apply(GENERAL_MSG_AMOUNT_COPY, encodeMessage(copied), t);

    CanvasMsgAmountDeleted deleted;
    deleted.set_cid("5000");
    auto *d = deleted.add_singlemsg();
    d->set_lid("p");
    d->set_trailtype(TRAIL_PEN);
    room.apply(GENERAL_MSG_AMOUNT_DELETE, encodeMessage(deleted), t);

    // The stroke "p" is gone and the copy "p2" remains, so the count is one.
    ASSERT_EQ(room.strokes().size(), 1);
    room.strokes().forEach([](const TrailHistory &h) {
        EXPECT_EQ(h.lid(), "p2");
        EXPECT_EQ(h.cid(), "5000"); // the batch's canvas
        EXPECT_EQ(coordinates(h), (std::vector<float> {1, 2}));
    });
    room.rects().forEach([](const CanvasRect &r) {
        EXPECT_EQ(r.x(), 40);
        EXPECT_EQ(r.y(), 41);
    });
    ASSERT_EQ(room.texts().size(), 1);
    room.texts().forEach([](const TextHistory &h) { EXPECT_EQ(h.content(), "copied"); });
}

// Covers the state kept per window, per rewarded member and per device owner, and the controls of
// which the room holds one value for the whole class.
TEST(SignallingRoom, WindowsRewardsDevicesAndControls)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");

    WindowControl open;
    open.set_wid("docA");
    open.set_windowstatus(WINDOW_STATUS_OPEN);
    open.set_title("Doc");
    open.mutable_document()->set_cid("docA");
    room.apply(WINDOW_CONTROL, encodeMessage(open), t);
    // Only the id and a position are set. The title, the document and the open status must come
    // through this message unchanged.
    WindowControl move;
    move.set_wid("docA");
    move.set_x(10);
    move.set_y(12);
    room.apply(WINDOW_CONTROL, encodeMessage(move), t);
    WindowControl max;
    max.set_wid("docA");
    max.set_windowstatus(WINDOW_STATUS_MAXIMIZED);
    room.apply(WINDOW_CONTROL, encodeMessage(max), t);
    // Reuses the opening message under another id, so there is a second window for the close below
    // to remove.
    open.set_wid("gone");
    room.apply(WINDOW_CONTROL, encodeMessage(open), t);
    WindowControl close;
    close.set_wid("gone");
    close.set_windowstatus(WINDOW_STATUS_CLOSE);
    room.apply(WINDOW_CONTROL, encodeMessage(close), t);

    // Grants or takes back n rewards for one member. The room is expected to keep a running count
    // per grantee and not a log of the messages.
    auto reward = [&](ClassroomRewardControlType type, quint32 n, const char *grantee) {
        ClassroomRewardControl c;
        c.set_controltype(type);
        c.add_granterid("t");
        c.add_granteeid(grantee);
        c.add_rewards()->set_rewardnumbers(n);
        room.apply(CLASSROOM_REWARD_CONTROL, encodeMessage(c), t);
    };
    // For "s1" the count goes 1, 2, then back to 1. For "s2" it would go from 0 to -3, but it
    // stops at 0, and the member still gets an entry in the history.
    reward(CRCT_GRANT_REWARD, 1, "s1");
    reward(CRCT_GRANT_REWARD, 1, "s1");
    reward(CRCT_GRANT_REWARD_DECREASE, 1, "s1");
    reward(CRCT_GRANT_REWARD_DECREASE, 3, "s2"); // never below 0

    DevicesProps devices;
    devices.set_uid("s1");
    devices.set_microphonestatus(DEVICE_STATUS_ON);
    room.apply(DEVICES_CHANGED, encodeMessage(devices), t);
    // The second report for the same uid replaces the first, which leaves one entry with the
    // microphone off.
    devices.set_microphonestatus(DEVICE_STATUS_OFF);
    room.apply(DEVICES_CHANGED, encodeMessage(devices), t);

    PermissionControl permission;
    permission.set_allpermission(true);
    room.apply(PERMISSION_CONTROL, encodeMessage(permission), t);
    SwitchChannel channel;
    channel.set_type(CHANNEL_TYPE_AGORA);
    room.apply(SWITCH_CHANNEL, encodeMessage(channel), t);

    const auto frames = room.historyFrames();
    const auto windows = decoded<WindowHistory>(*findFrame(frames, 3, WINDOW_HISTORY));
    // The window "gone" was closed and is no longer listed, which leaves "docA".
    ASSERT_EQ(windows.windowcontrol_size(), 1);
    const WindowControl &w = windows.windowcontrol(0);
    EXPECT_EQ(w.windowstatus(), WINDOW_STATUS_MAXIMIZED);
    EXPECT_EQ(w.x(), 10);
    EXPECT_EQ(w.title(), "Doc");
    // The move and the maximise set no content, and that must not clear the document the window
    // was opened with.
    EXPECT_EQ(w.content_case(), WindowControl::kDocument);

    const auto rewards
        = decoded<ClassroomRewardHistoryList>(*findFrame(frames, 3, CLASSROOM_REWARD_HISTORY));
    // One entry per grantee, in the order in which they first appeared.
    ASSERT_EQ(rewards.rewardlist_size(), 2);
    EXPECT_EQ(rewards.rewardlist(0).granteeid(0), "s1");
    EXPECT_EQ(rewards.rewardlist(0).rewards(0).rewardnumbers(), 1u);
    EXPECT_EQ(rewards.rewardlist(1).rewards(0).rewardnumbers(), 0u);

    const auto devicesHistory
        = decoded<DevicesPropsHistory>(*findFrame(frames, 3, DEVICES_PROPS_HISTORY));
    ASSERT_EQ(devicesHistory.devicespropslist_size(), 1);
    EXPECT_EQ(devicesHistory.devicespropslist(0).microphonestatus(), DEVICE_STATUS_OFF);

    EXPECT_TRUE(decoded<PermissionControl>(*findFrame(frames, 3, PERMISSION_CONTROL_HISTORY))
                    .allpermission());
    EXPECT_EQ(decoded<SwitchChannelHistory>(*findFrame(frames, 3, SWITCH_CHANNEL_HISTORY)).type(),
        CHANNEL_TYPE_AGORA);
    EXPECT_EQ(findFrame(frames, 3, CLASSROOM_SETTINGS_CHANGED), nullptr); // never set
}

// An operation is merged into the props of the members it addresses, either all students or those
// listed by id. The role is the exception: it stays as it was, even when the message carries one.
TEST(SignallingRoom, OperationsChangeMemberPropsButNotRoles)
{
    SignallingRoom room(QStringLiteral("c1"));
    // The memtype decides who counts as a student below: "t" enters with 2 and is passed over by
    // the message to all students, while the two members with 1 are reached.
    auto login = [&](const char *uId, int memType) {
        MemLoginRequest r;
        r.set_uid(uId);
        r.set_memname(uId);
        r.set_memtype(memType);
        r.set_classid("c1");
        room.login(r, 1000);
    };
    login("t", 2);
    login("s1", 1);
    login("s2", 1);

    OperationMessage everyone;
    everyone.set_type(OPERATIONMSG_ALLSTUDENTS);
    everyone.mutable_props()->set_speakable(1);
    // This role must be ignored; otherwise one message could turn the whole class into teachers.
    everyone.mutable_props()->set_role(MEMBER_ROLE_TEACHER);
    room.apply(OPERATION, encodeMessage(everyone), QStringLiteral("t"));

    // No type is set here, so the message reaches only the members it lists, in this case "s2".
    OperationMessage one;
    one.add_effectedid("s2");
    one.mutable_props()->set_stagestatus(1);
    room.apply(OPERATION, encodeMessage(one), QStringLiteral("t"));

    EXPECT_EQ(room.member(QStringLiteral("t"))->props.speakable(), 0);
    EXPECT_EQ(room.member(QStringLiteral("s1"))->props.speakable(), 1);
    EXPECT_EQ(room.member(QStringLiteral("s1"))->props.role(), MEMBER_ROLE_STUDENT);
    EXPECT_EQ(room.member(QStringLiteral("s2"))->props.stagestatus(), 1);
    // Still 1 from the message to everyone: the later operation sets only the stage status and
    // must not reset the rest.
    EXPECT_EQ(room.member(QStringLiteral("s2"))->props.speakable(), 1);
    EXPECT_EQ(room.member(QStringLiteral("s1"))->props.stagestatus(), 0);
}

// Each kind of state here has a key, and a new message with a known key replaces the old entry in
// its place instead of adding another. The class mode has no key, so the room keeps just the last
// one.
TEST(SignallingRoom, ScrollsSubjectsCamerasAndTheClassModeKeepTheLatestPerKey)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");
    auto scroll = [&](const char *cid, float y) {
        CanvasScroll m;
        m.set_cid(cid);
        m.set_y(y);
        room.apply(CANVAS_SCROLL, encodeMessage(m), t);
    };
    // Canvas 5000 is scrolled to 1 and later to 2, with 6000 in between. The history must list
    // 5000 first with 2, then 6000 with 3.
    scroll("5000", 1);
    scroll("6000", 3);
    scroll("5000", 2);
    // A subject page is one per canvas and page, whichever of the two kinds sent it.
    auto subject = [&](quint16 type, const char *cid, float page, CoursewareType kind) {
        SubjectControl m;
        m.set_cid(cid);
        m.set_page(page);
        m.set_coursewaretype(kind);
        room.apply(type, encodeMessage(m), t);
    };
    // Three messages for two keys: page 1 is sent as the older kind and then as V2, so the third
    // message replaces the first, and page 2 stays an entry of its own.
    subject(SUBJECT_CONTROL, "s", 1, COURSEWARE_TYPE_STANDARD);
    subject(SUBJECT_CONTROL_V2, "s", 2, COURSEWARE_TYPE_STANDARD);
    subject(SUBJECT_CONTROL_V2, "s", 1, COURSEWARE_TYPE_NORMAL_PAPER);
    auto camera = [&](const char *uid, float rotation) {
        CameraControl m;
        m.set_uid(uid);
        m.set_rotation(rotation);
        room.apply(CAMERA_CONTROL, encodeMessage(m), t);
    };
    // "s1" is turned twice and must end at 180, still ahead of "s2".
    camera("s1", 90);
    camera("s2", 0);
    camera("s1", 180);
    ClassModeControl mode;
    mode.set_type(CLASS_MODE_CONTROL_TYPE_COMMON);
    room.apply(CLASS_MODE_CONTROL, encodeMessage(mode), t);
    // What does not decode changes nothing.
    for (quint16 type : {CANVAS_SCROLL, SUBJECT_CONTROL, CAMERA_CONTROL, CLASS_MODE_CONTROL})
        room.apply(type, QByteArray("\xff\xff"), t);

    const auto frames = room.historyFrames();
    const auto scrolls
        = decoded<CanvasScrollHistoryList>(*findFrame(frames, 3, CANVASSCROLL_HISTORY));
    ASSERT_EQ(scrolls.canvasscrollhistorylist_size(), 2);
    EXPECT_EQ(scrolls.canvasscrollhistorylist(0).cid(), "5000");
    EXPECT_EQ(scrolls.canvasscrollhistorylist(0).y(), 2);
    EXPECT_EQ(scrolls.canvasscrollhistorylist(1).y(), 3);
    const auto subjects
        = decoded<SubjectPageDataHistoryList>(*findFrame(frames, 3, SUBJECT_PAGE_HISTORY));
    ASSERT_EQ(subjects.subjectpagehistorylist_size(), 2);
    EXPECT_EQ(subjects.subjectpagehistorylist(0).page(), 1);
    // Shows that the V2 message won for page 1, since the first one said standard courseware.
    EXPECT_EQ(subjects.subjectpagehistorylist(0).coursewaretype(), COURSEWARE_TYPE_NORMAL_PAPER);
    EXPECT_EQ(subjects.subjectpagehistorylist(1).page(), 2);
    const auto cameras
        = decoded<CameraControlHistoryList>(*findFrame(frames, 3, CAMERA_CONTROL_HISTORY));
    ASSERT_EQ(cameras.cameracontrollist_size(), 2);
    EXPECT_EQ(cameras.cameracontrollist(0).uid(), "s1");
    EXPECT_EQ(cameras.cameracontrollist(0).rotation(), 180);
    EXPECT_EQ(cameras.cameracontrollist(1).uid(), "s2");
    EXPECT_EQ(
        decoded<ClassModeControlHistory>(*findFrame(frames, 3, CLASS_MODE_CONTROL_HISTORY)).type(),
        CLASS_MODE_CONTROL_TYPE_COMMON);
}

// The history lists the windows in the order they last came forward, so
// whoever enters later stacks them as the room does: a raise, a maximise, a
// restore or an opening puts a window last; a move or a minimise keeps its
// place.
TEST(SignallingRoom, WindowHistoryListsTheWindowLastBroughtForwardLast)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");
    // Sends one window message with just the chosen parts. Without a status the field stays unset,
    // so the message only raises or moves the window.
    const auto control = [&](const char *wid, std::optional<WindowStatus> status,
                             bool raised = false, bool moved = false) {
        WindowControl w;
        w.set_wid(wid);
        if (status)
            w.set_windowstatus(*status);
        // A z in the message is what marks it as a raise.
        if (raised)
            w.set_z(1.7e9f);
        if (moved) {
            w.set_x(5);
            w.set_y(5);
        }
        room.apply(WINDOW_CONTROL, encodeMessage(w), t);
    };
    // Builds the history afresh at each call, so it shows the order after the latest message.
    const auto order = [&] {
        const auto windows
            = decoded<WindowHistory>(*findFrame(room.historyFrames(), 3, WINDOW_HISTORY));
        std::vector<std::string> wids;
        for (const WindowControl &w : windows.windowcontrol())
            wids.push_back(w.wid());
        return wids;
    };
    using Wids = std::vector<std::string>;
    control("exam", WINDOW_STATUS_OPEN);
    control("lecture", WINDOW_STATUS_OPEN);
    control("web", WINDOW_STATUS_OPEN);
    EXPECT_EQ(order(), (Wids {"exam", "lecture", "web"}));

    // The rows run on one room, so each starts from the order the row above left. Raising "exam"
    // turns exam, lecture, web into lecture, web, exam. Minimising or moving "web" while it is
    // first must leave it first, while restoring it sends it to the end. Raised and moved at once
    // counts as a raise.
    const struct
    {
        const char *wid;
        std::optional<WindowStatus> status;
        bool raised;
        bool moved;
        Wids after;
    } steps[] = {
        {"exam", std::nullopt, true, false, {"lecture", "web", "exam"}},
        {"lecture", WINDOW_STATUS_MAXIMIZED, false, false, {"web", "exam", "lecture"}},
        {"web", WINDOW_STATUS_MINIMIZED, false, false, {"web", "exam", "lecture"}},
        {"web", std::nullopt, false, true, {"web", "exam", "lecture"}},
        {"web", WINDOW_STATUS_NORMALIZED, false, false, {"exam", "lecture", "web"}},
        {"exam", std::nullopt, true, true, {"lecture", "web", "exam"}},
        {"lecture", WINDOW_STATUS_CLOSE, false, false, {"web", "exam"}},
        {"lecture", WINDOW_STATUS_OPEN, false, false, {"web", "exam", "lecture"}},
    };
    for (const auto &step : steps) {
        control(step.wid, step.status, step.raised, step.moved);
        EXPECT_EQ(order(), step.after) << step.wid;
    }
    // Each keeps its own state: the restored page, the lecture reopened
    // after its close (no longer maximised).
    const auto windows
        = decoded<WindowHistory>(*findFrame(room.historyFrames(), 3, WINDOW_HISTORY));
    // Index 0 is "web" and index 2 is "lecture", by the order the last row left.
    EXPECT_EQ(windows.windowcontrol(0).windowstatus(), WINDOW_STATUS_NORMALIZED);
    EXPECT_EQ(windows.windowcontrol(2).windowstatus(), WINDOW_STATUS_OPEN);
}

// Whoever enters later (the teacher coming back included) opens a document,
// a deck or a lecture at the page the room has turned to since it was
// opened, not at the page of the opening.
TEST(SignallingRoom, WindowHistoryOpensDocumentsAtTheRoomsPage)
{
    SignallingRoom room(QStringLiteral("c1"));
    const QString t = QStringLiteral("t");
    WindowControl pdf;
    pdf.set_wid("pdfA");
    pdf.set_windowstatus(WINDOW_STATUS_OPEN);
    // The pointer leads into the window message, which owns the document, so the setters below
    // fill in what is sent with the opening.
    DocumentControl *document = pdf.mutable_document();
    document->set_cid("pdfA");
    document->set_controltype(DCT_OPEN);
    document->set_current(1);
    document->set_total(9);
    room.apply(WINDOW_CONTROL, encodeMessage(pdf), t);
    WindowControl deck;
    deck.set_wid("pptA");
    deck.set_windowstatus(WINDOW_STATUS_OPEN);
    // The deck is opened without any page or total, so these can only come from a later turn.
    PptControl *slides = deck.mutable_ppt();
    slides->set_cid("pptA");
    slides->set_controltype(PCT_OPEN);
    slides->set_uri("http://decks/pptA");
    room.apply(WINDOW_CONTROL, encodeMessage(deck), t);
    WindowControl lecture;
    lecture.set_wid("kvxA");
    lecture.set_windowstatus(WINDOW_STATUS_OPEN);
    CoursewareControl *opening = lecture.mutable_courseware();
    opening->set_cid("kvxA");
    opening->set_controltype(CCT_OPEN);
    opening->set_title("一次函数");
    opening->set_currentpage(0);
    opening->set_totalpage(5);
    opening->set_type("content");
    // Text of the opening page, which has to be gone once the lecture has turned to another page.
    opening->add_content("一、学习目标");
    room.apply(WINDOW_CONTROL, encodeMessage(lecture), t);

    // A page turn comes as a message of its own, not as a window message. The room has to find the
    // window it belongs to and update the content stored there.
    struct Turn
    {
        quint16 type;
        QByteArray payload;
    };
    DocumentControl page5;
    page5.set_cid("pdfA");
    page5.set_controltype(DCT_CHANGED);
    page5.set_current(5);
    DocumentControl moved; // a move names no page: the page stays
    moved.set_cid("pdfA");
    moved.set_controltype(DCT_MOVED);
    moved.set_x(30);
    PptControl slide3;
    slide3.set_cid("pptA");
    slide3.set_controltype(PCT_CHANGED);
    slide3.set_currentpage(3);
    slide3.set_currentstep(2);
    slide3.set_totalpage(12);
    DocumentControl elsewhere; // another document's page is not this window's
    elsewhere.set_cid("pdfB");
    elsewhere.set_controltype(DCT_CHANGED);
    elsewhere.set_current(7);
    CoursewareControl lecturePage3; // as the service fills it: the page's question
    lecturePage3.set_cid("kvxA");
    lecturePage3.set_controltype(CCT_CHANGED);
    lecturePage3.set_currentpage(3);
    lecturePage3.set_type("singleSubject");
    lecturePage3.set_remark("例题三");
    lecturePage3.mutable_subject()->set_subjectid("lq-3");
    CoursewareControl lectureMoved; // names no page
    lectureMoved.set_cid("kvxA");
    lectureMoved.set_controltype(CCT_MOVED);
    lectureMoved.set_x(20);
    // The order matters: each move follows a turn of the same content, so a move wrongly read as a
    // turn to page 0 would show. Two of the messages go by the V2 types, which have to be handled
    // as well.
    for (const Turn &turn : {Turn {DOCUMENT_CONTROL, encodeMessage(page5)},
             Turn {DOCUMENT_CONTROL, encodeMessage(moved)},
             Turn {PPT_CONTROL, encodeMessage(slide3)},
             Turn {DOCUMENT_V2_CONTROL, encodeMessage(elsewhere)},
             Turn {COURSEWARE_CONTROL, encodeMessage(lecturePage3)},
             Turn {COURSEWARE_CONTROL_V2, encodeMessage(lectureMoved)}})
        room.apply(turn.type, turn.payload, t);

    const auto windows
        = decoded<WindowHistory>(*findFrame(room.historyFrames(), 3, WINDOW_HISTORY));
    ASSERT_EQ(windows.windowcontrol_size(), 3);
    const WindowControl &pdfBack = windows.windowcontrol(0);
    ASSERT_EQ(pdfBack.content_case(), WindowControl::kDocument);
    // Page 5 from the turn, unaffected by the move that named no page and by page 7 of "pdfB".
    EXPECT_EQ(pdfBack.document().current(), 5u);
    // The turn did not give a total, so the 9 from the opening stays.
    EXPECT_EQ(pdfBack.document().total(), 9u);
    // The stored content must still say open, although the last message applied to it was a move:
    // a late entrant has to open the document, not just turn its page.
    EXPECT_EQ(pdfBack.document().controltype(), DCT_OPEN);
    const WindowControl &deckBack = windows.windowcontrol(1);
    ASSERT_EQ(deckBack.content_case(), WindowControl::kPpt);
    EXPECT_EQ(deckBack.ppt().currentpage(), 3);
    EXPECT_EQ(deckBack.ppt().currentstep(), 2);
    // The total and the step came with the turn, while the uri checked next is known only from the
    // opening.
    EXPECT_EQ(deckBack.ppt().totalpage(), 12);
    EXPECT_EQ(deckBack.ppt().uri(), "http://decks/pptA");
    EXPECT_EQ(deckBack.ppt().controltype(), PCT_OPEN);
    const WindowControl &lectureBack = windows.windowcontrol(2);
    ASSERT_EQ(lectureBack.content_case(), WindowControl::kCourseware);
    const CoursewareControl &back = lectureBack.courseware();
    // A lecture page has its own type, remark and question, so these follow the turn, while the
    // title and the total of 5 are kept from the opening.
    EXPECT_EQ(back.currentpage(), 3);
    EXPECT_EQ(back.totalpage(), 5);
    EXPECT_EQ(back.type(), "singleSubject");
    EXPECT_EQ(back.remark(), "例题三");
    EXPECT_EQ(back.subject().subjectid(), "lq-3");
    EXPECT_EQ(back.content_size(), 0); // the first page's text is not this page's
    EXPECT_EQ(back.title(), "一次函数");
    EXPECT_EQ(back.controltype(), CCT_OPEN);
}

// The break the room is on: started by a granted "rest now" or a forced
// reminder with its end, gone at its end or once ended; a plain reminder, a
// notice or a delay start none and end none.
TEST(SignallingRoom, KeepsTheBreakUnderWayUntilItEndsOrRunsOut)
{
    // A made-up current time in milliseconds, handed to classBreak() so that the outcome does not
    // depend on the real clock.
    constexpr qint64 kNow = 1'000'000;
    // An end of 0 or a false flag leaves the field out of the message altogether, as in the case
    // of a break granted without an end.
    const auto rest = [](ClassRestControlType type, qint64 end = 0, bool forced = false) {
        ClassRestControl m;
        m.set_type(type);
        if (end)
            m.set_restendtime(end);
        if (forced)
            m.set_isforcerest(true);
        return encodeMessage(m);
    };
    const struct
    {
        const char *what;
        QList<QByteArray> messages;
        qint64 end; // of the break at kNow, 0 for none
        // Compared only when a break is running, so in rows with end 0 the value has no effect.
        ClassRestControlType type;
    } cases[] = {
        {"none yet", {}, 0, NOW_REST},
        {"granted", {rest(NOW_REST, kNow + 5000)}, kNow + 5000, NOW_REST},
        {"forced reminder", {rest(REST_REMIND, kNow + 7000, true)}, kNow + 7000, REST_REMIND},
        {"plain reminder", {rest(REST_REMIND, kNow + 7000)}, 0, NOW_REST},
        {"granted without an end", {rest(NOW_REST)}, 0, NOW_REST},
        {"run out", {rest(NOW_REST, kNow)}, 0, NOW_REST},
        {"ended", {rest(NOW_REST, kNow + 5000), rest(REST_END)}, 0, NOW_REST},
        {"notices and delays change nothing",
            {rest(NOW_REST, kNow + 5000), rest(REST_NOTICE), rest(DELAY_REST),
                rest(REST_REMIND, kNow + 9000)},
            kNow + 5000, NOW_REST},
        {"a forced reminder after a granted break",
            {rest(NOW_REST, kNow + 5000), rest(REST_REMIND, kNow + 9000, true)}, kNow + 9000,
            REST_REMIND},
        {"no type", {encodeMessage(ClassRestControl())}, 0, NOW_REST},
    };
    // Each case gets a new room, because a break left over from the row before would change the
    // result.
    for (const auto &c : cases) {
        SignallingRoom room(QStringLiteral("c1"));
        for (const QByteArray &m : c.messages)
            room.apply(CLASS_REST, m, QString());
        // The end itself no longer belongs to the break: one that ends at exactly kNow has run
        // out. In the row with notices and delays the answer stays at 1005000, although the plain
        // reminder names 1009000.
        const auto running = room.classBreak(kNow);
        EXPECT_EQ(running ? running->restendtime() : 0, c.end) << c.what;
        if (running)
            EXPECT_EQ(running->type(), c.type) << c.what;
    }
}

// A window opened again while the room shows it keeps in the history what
// every screen keeps: a document, deck or lecture stays maximised and in its
// place with the new content; a web page, which the screens bring back plain,
// comes back plain. Before, every opening started the window's record afresh,
// so a maximised deck came back as a plain window at the next entry.
TEST(SignallingRoom, AWindowOpenedAgainKeepsWhatTheScreensKeep)
{
    struct Case
    {
        const char *name;
        // Puts the title into the kind of content under test. It copies the window's id as the
        // content's cid, so the id must be set before this is called.
        std::function<void(WindowControl &, const char *title)> content;
        // Whether status and place survive a second opening.
        bool keeps;
    };
    const Case cases[] = {
        {"document",
            [](WindowControl &w, const char *title) {
                w.mutable_document()->set_cid(w.wid());
                w.mutable_document()->set_title(title);
            },
            true},
        {"deck",
            [](WindowControl &w, const char *title) {
                w.mutable_ppt()->set_cid(w.wid());
                w.mutable_ppt()->set_title(title);
            },
            true},
        {"lecture",
            [](WindowControl &w, const char *title) {
                w.mutable_courseware()->set_cid(w.wid());
                w.mutable_courseware()->set_title(title);
            },
            true},
        {"web page",
            [](WindowControl &w, const char *title) {
                w.mutable_webviewctrl()->set_cid(w.wid());
                // The web page case puts the title in the url, which is enough for the text
                // searches below to tell one opening from the next.
                w.mutable_webviewctrl()->set_url(title);
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SignallingRoom room(QStringLiteral("c1"));
        // Each opening is a complete new message with no position in it, so a position found
        // afterwards was kept by the room.
        const auto open = [&](const char *title) {
            WindowControl w;
            w.set_wid("win");
            w.set_windowstatus(WINDOW_STATUS_OPEN);
            c.content(w, title);
            room.apply(WINDOW_CONTROL, encodeMessage(w), QStringLiteral("t"));
        };
        open("first");
        WindowControl move;
        move.set_wid("win");
        move.set_x(10);
        move.set_y(12);
        move.set_w(40);
        move.set_h(30);
        room.apply(WINDOW_CONTROL, encodeMessage(move), QStringLiteral("t"));
        // Maximised after the move, so that both a place and a status other than open are there to
        // be kept or lost.
        WindowControl max;
        max.set_wid("win");
        max.set_windowstatus(WINDOW_STATUS_MAXIMIZED);
        room.apply(WINDOW_CONTROL, encodeMessage(max), QStringLiteral("t"));
        open("second");

        const WindowControl *w = room.windows().find(QStringLiteral("win"));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowstatus(), c.keeps ? WINDOW_STATUS_MAXIMIZED : WINDOW_STATUS_OPEN);
        // The presence of the field is checked, not its value, since an unset x would read as 0.
        EXPECT_EQ(w->has_x(), c.keeps);
        if (c.keeps)
            EXPECT_EQ(std::vector<float>({w->x(), w->y(), w->w(), w->h()}),
                std::vector<float>({10, 12, 40, 30}));
        // The debug text covers whichever content the case uses. It must hold the new title and no
        // trace of the old one, so the content is replaced even where the place is kept.
        EXPECT_NE(w->ShortDebugString().find("second"), std::string::npos);
        EXPECT_EQ(w->ShortDebugString().find("first"), std::string::npos);

        // Closed and opened again, it starts afresh.
        WindowControl close;
        // The close must drop the whole record, including the place the first three kinds kept
        // above.
        close.set_wid("win");
        close.set_windowstatus(WINDOW_STATUS_CLOSE);
        room.apply(WINDOW_CONTROL, encodeMessage(close), QStringLiteral("t"));
        open("third");
        // Looked up again, because the earlier pointer belonged to the record that the close
        // removed.
        w = room.windows().find(QStringLiteral("win"));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowstatus(), WINDOW_STATUS_OPEN);
        // Holds for the kinds that keep their place too: after a close there is nothing left to
        // keep.
        EXPECT_FALSE(w->has_x());
    }
}
