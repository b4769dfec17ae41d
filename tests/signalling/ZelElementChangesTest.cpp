// What each kind of room message changes of the room's elements, as the
// room's history files them.
#include "signalling/ZelElementChanges.h"
#include "SignallingTestSupport.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <gtest/gtest.h>
#include <set>

using namespace ProtoMsg;
using Shelf = ZelElementChanges::Shelf;
using Effect = ZelElementChanges::Effect;
using Points = ZelElementChanges::Points;

namespace {

// Only cid and lid are set here, the two parts of the key under which an element is expected: cid
// "5000" and the default lid "a" give "5000\na", the value of kA. Neither shows up among the
// expected fields, so a message with nothing more set is expected to report no field at all.
template<typename T> T element(const char *lid = "a")
{
    T m;
    m.set_cid("5000");
    m.set_lid(lid);
    return m;
}

// The position is expected back as the first two coordinates, {1, 2} with Points::Start, and not
// as fields x and y. Weight is therefore the only field name in the expected change.
QByteArray penDown()
{
    auto m = element<CanvasPenDown>();
    m.set_x(1);
    m.set_y(2);
    m.set_weight(3);
    return bytesOf(m);
}

// Coordinates are one flat run of x, y, x, y. The pair 3, 4 has to come back as Points::Append
// with no field names, because a draw only lengthens the stroke that a pen down started.
QByteArray penDraw()
{
    auto m = element<CanvasPenDraw>();
    m.add_coordinate(3);
    m.add_coordinate(4);
    return bytesOf(m);
}

// The same x and y are read in two ways, depending on T. For CanvasPenDone they are the last point
// of the stroke, so Append {5, 6} without fields is expected; for CanvasPenMoved, CanvasTextAdded
// and CanvasTextMoved they are the fields x and y.
template<typename T> QByteArray atPoint()
{
    auto m = element<T>();
    m.set_x(5);
    m.set_y(6);
    return bytesOf(m);
}

// A deletion needs nothing beyond the key, so the payload holds cid and lid alone.
template<typename T> QByteArray idOnly()
{
    return bytesOf(element<T>());
}

// A rectangle, ellipse or picture.
template<typename T> QByteArray shape()
{
    // Just x and w are given besides the key, so the expected names are exactly {"x", "w"}. A
    // shape field that the payload leaves out, such as y, must not turn up in the change.
    auto m = element<T>();
    m.set_x(1);
    m.set_w(4);
    return bytesOf(m);
}

// A change of text carries the content without a position, and is expected as an Update so that
// what was filed before, such as x and y, can stay.
QByteArray textChanged()
{
    auto m = element<CanvasTextChanged>();
    m.set_content("ab");
    return bytesOf(m);
}

// The content decides the effect: "abc" is expected to create the text with its content, while ""
// is expected to remove it, as a text finished empty leaves nothing behind.
QByteArray textDone(const char *content)
{
    auto m = element<CanvasTextDone>();
    m.set_content(content);
    return bytesOf(m);
}

// A scroll belongs to the canvas as a whole and has no lid, so its key is the cid alone, "5000".
QByteArray scroll()
{
    CanvasScroll m;
    m.set_cid("5000");
    m.set_y(7);
    return bytesOf(m);
}

// The key is built from cid and page, here "s\n3", so two pages with the same cid are two entries.
// The page is expected as a field as well, unlike the cid.
QByteArray subject()
{
    SubjectControl m;
    m.set_cid("s");
    m.set_page(3);
    return bytesOf(m);
}

// What the server fills in itself is set too: it is not filed.
QByteArray courseware(CoursewareControlType type)
{
    CoursewareControl m;
    m.set_cid("c");
    m.set_controltype(type);
    // Type, remark and totalpage are the values that must be dropped: the expected names are
    // controlType and currentPage only. If one of the three slipped through, the comparison of the
    // name sets would fail.
    m.set_type("lecture");
    m.set_remark("r");
    m.set_totalpage(9);
    m.set_currentpage(2);
    return bytesOf(m);
}

// Uri and total play the part here that type, remark and totalpage play for courseware: they are
// set in the payload, yet only controlType and current are expected in the change. DCT_CLOSE turns
// the same payload into a removal.
QByteArray document(DocumentControlType type)
{
    DocumentControl m;
    m.set_cid("d");
    m.set_controltype(type);
    m.set_uri("http://files/d-3.png");
    m.set_total(12);
    m.set_current(3);
    return bytesOf(m);
}

// The control type alone separates the two deck cases: PCT_OPEN files controlType and currentPage,
// PCT_CLOSE removes the entry even though the page is still set.
QByteArray ppt(PptControlType type)
{
    PptControl m;
    m.set_cid("p");
    m.set_controltype(type);
    m.set_currentpage(2);
    return bytesOf(m);
}

// The step says which way to go but not which page results, so the new state cannot be worked out
// from the message. That is why its change is expected as Effect::Unknown.
QByteArray pageStep()
{
    PptControlPageStep m;
    m.set_cid("p");
    m.set_pptcontrolpagesteptype(PCPS_NEXT_PAGE);
    return bytesOf(m);
}

// Current is set for every control type, including the turns by one page. Those must still come
// out as Effect::Unknown, which shows that the type decides and not the presence of a page number;
// a turn to a given page is filed like an opening.
QByteArray homework(HomeworkControlType type)
{
    HomeworkControl m;
    m.set_cid("h");
    m.set_controltype(type);
    m.set_current(1);
    return bytesOf(m);
}

// The uid is the key and is also expected among the fields, unlike the cid of the canvas elements.
QByteArray camera()
{
    CameraControl m;
    m.set_uid("s1");
    m.set_rotation(90);
    return bytesOf(m);
}

// The expected names are uId and cameraStatus, in the spelling of the message definition. The
// generated setters are all lower case, so set_uid and set_camerastatus do not show that spelling.
QByteArray devices()
{
    DevicesProps m;
    m.set_uid("s1");
    m.set_camerastatus(DEVICE_STATUS_OFF);
    return bytesOf(m);
}

// There is one such entry for the whole room, so the message has no id to file it under and the
// expected key is an empty string. Channel, class mode and settings work the same way.
QByteArray permission()
{
    PermissionControl m;
    m.set_allpermission(true);
    return bytesOf(m);
}

QByteArray channel()
{
    SwitchChannel m;
    m.set_type(CHANNEL_TYPE_AGORA);
    return bytesOf(m);
}

QByteArray classMode()
{
    ClassModeControl m;
    m.set_type(CLASS_MODE_CONTROL_TYPE_COMMON);
    return bytesOf(m);
}

QByteArray settings()
{
    ClassroomSettings m;
    m.set_cameraareashow(true);
    return bytesOf(m);
}

// The status picks one of three effects: open replaces what was filed for the window, close
// removes it, and a message without a status only adds its fields to the entry.
QByteArray window(WindowStatus status)
{
    WindowControl m;
    m.set_wid("w1");
    // WINDOW_STATUS_INVAILD is used by these tests to mean "leave the status out". Setting it
    // would put windowStatus into the payload, and the "window moved" case expects only wid and x.
    if (status != WINDOW_STATUS_INVAILD)
        m.set_windowstatus(status);
    m.set_x(10);
    return bytesOf(m);
}

// A pen and a text element, and one of a kind the history does not keep.
template<typename Batch> QByteArray batch()
{
    // Moves and deletions in bulk have the same accessors, so one template builds both. The cid is
    // given once on the batch, and each element must be filed under it, as in "5000\na" and
    // "5000\nt".
    Batch m;
    m.set_cid("5000");
    // Three elements go in and two changes are expected: the kind picks the shelf, and
    // TRIAL_INVAILD has none, so "x" is skipped without making settlesAll false. Only the first
    // entry is spelled as std::pair; it gives the list its element type, and the others convert to
    // it.
    for (auto [lid, kind] : {std::pair {"a", TRAIL_PEN}, {"t", TRAIL_TEXT}, {"x", TRIAL_INVAILD}}) {
        GeneralCanvasMsg *e = m.add_singlemsg();
        e->set_lid(lid);
        e->set_trailtype(kind);
        // For a move x is the one expected field name. For a deletion the value is there too, but
        // the field names of a removal are not compared.
        e->set_x(8);
    }
    return bytesOf(m);
}

// Every kind of element; the pen's canvas comes from the batch.
QByteArray copied()
{
    CanvasMsgAmountCopyed m;
    m.set_cid("5000");
    // The pen gets no cid of its own, so its key has to fall back on the batch: "5000" and "a"
    // give kA.
    CanvasPen *pen = m.add_singlemsg()->mutable_trailmsg();
    pen->set_lid("a");
    pen->set_weight(2);
    pen->add_coordinates(1);
    pen->add_coordinates(2);
    CanvasText *text = m.add_singlemsg()->mutable_textmsg();
    // An element's own cid wins over that of the batch, so this text is filed under "6000\nt" and
    // not "5000\nt".
    text->set_cid("6000");
    text->set_lid("t");
    text->set_x(3);
    *m.add_singlemsg()->mutable_rectmsg() = element<CanvasRect>("r");
    *m.add_singlemsg()->mutable_ellipsemsg() = element<CanvasEllipse>("e");
    *m.add_singlemsg()->mutable_imagemsg() = element<CanvasImage>("i");
    // An item with no element in it must be passed over: six items are added and five changes are
    // expected, with settlesAll still true.
    m.add_singlemsg(); // empty
    return bytesOf(m);
}

// One change as a case expects it. The members after effect have defaults, so a removal can be
// written as shelf, key and effect. Field names are compared without their values, whereas the
// coordinates are compared by value.
struct Expected
{
    Shelf shelf;
    QString id;
    Effect effect;
    std::set<std::string> fields = {}; // by name; not read for a removal
    Points points = Points::None;
    std::vector<float> coords = {};
};

// The cid, a line break and the lid, the form in which element keys are put together.
const QString kA = QStringLiteral("5000\na");

} // namespace

// Each row is one message with the changes it must lead to. To cover a new kind, add a row with
// its module, its type, a payload and the expected changes in the order in which they are
// reported.
TEST(ZelElementChanges, EachKindFilesItsElementUnderItsKey)
{
    const auto create = Effect::Create;
    const auto update = Effect::Update;
    const auto replace = Effect::Replace;
    const auto remove = Effect::Remove;
    struct Case
    {
        const char *name;
        quint16 module;
        quint16 type;
        QByteArray payload;
        std::vector<Expected> changes;
        // Whether this very payload can be settled, as opposed to its kind. The two differ for a
        // homework turned by one page and for a camera payload that does not decode: the kind
        // settles, this message does not.
        bool settlesAll = true;
        // The answer for module and type together, without looking at the payload. CAMERA_CONTROL
        // settles under module 2 but not under 5 or 3, so the type number alone is not enough.
        bool settles = true;
    } cases[] = {
        {"pen down", 2, PEN_DOWN, penDown(),
            {{Shelf::Strokes, kA, replace, {"weight"}, Points::Start, {1, 2}}}},
        {"pen draw", 2, PEN_DRAW, penDraw(),
            {{Shelf::Strokes, kA, update, {}, Points::Append, {3, 4}}}},
        {"pen done", 2, PEN_DONE, atPoint<CanvasPenDone>(),
            {{Shelf::Strokes, kA, update, {}, Points::Append, {5, 6}}}},
        {"pen deleted", 2, PEN_DELETED, idOnly<CanvasPenDeleted>(), {{Shelf::Strokes, kA, remove}}},
        {"pen moved", 2, PEN_MOVED, atPoint<CanvasPenMoved>(),
            {{Shelf::Strokes, kA, update, {"x", "y"}}}},
        {"rect down", 2, RECT_DOWN, shape<CanvasRect>(), {{Shelf::Rects, kA, create, {"x", "w"}}}},
        {"rect draw", 2, RECT_DRAW, shape<CanvasRect>(), {{Shelf::Rects, kA, create, {"x", "w"}}}},
        {"rect done", 2, RECT_DONE, shape<CanvasRect>(), {{Shelf::Rects, kA, create, {"x", "w"}}}},
        {"rect moved", 2, RECT_MOVED, shape<CanvasRect>(),
            {{Shelf::Rects, kA, create, {"x", "w"}}}},
        {"rect deleted", 2, RECT_DELETED, shape<CanvasRect>(), {{Shelf::Rects, kA, remove}}},
        {"ellipse down", 2, ELLIPSE_DOWN, shape<CanvasEllipse>(),
            {{Shelf::Ellipses, kA, create, {"x", "w"}}}},
        {"ellipse draw", 2, ELLIPSE_DRAW, shape<CanvasEllipse>(),
            {{Shelf::Ellipses, kA, create, {"x", "w"}}}},
        {"ellipse done", 2, ELLIPSE_DONE, shape<CanvasEllipse>(),
            {{Shelf::Ellipses, kA, create, {"x", "w"}}}},
        {"ellipse moved", 2, ELLIPSE_MOVED, shape<CanvasEllipse>(),
            {{Shelf::Ellipses, kA, create, {"x", "w"}}}},
        {"ellipse deleted", 2, ELLIPSE_DELETED, shape<CanvasEllipse>(),
            {{Shelf::Ellipses, kA, remove}}},
        {"image added", 2, IMAGE_ADDED, shape<CanvasImage>(),
            {{Shelf::Images, kA, create, {"x", "w"}}}},
        {"image resized", 2, IMAGE_RESIZED, shape<CanvasImage>(),
            {{Shelf::Images, kA, create, {"x", "w"}}}},
        {"image moved", 2, IMAGE_MOVED, shape<CanvasImage>(),
            {{Shelf::Images, kA, create, {"x", "w"}}}},
        {"image deleted", 2, IMAGE_DELETED, shape<CanvasImage>(), {{Shelf::Images, kA, remove}}},
        {"text added", 2, TEXT_ADDED, atPoint<CanvasTextAdded>(),
            {{Shelf::Texts, kA, create, {"x", "y"}}}},
        {"text changed", 2, TEXT_CHANGED, textChanged(), {{Shelf::Texts, kA, update, {"content"}}}},
        {"text done", 2, TEXT_DONE, textDone("abc"), {{Shelf::Texts, kA, create, {"content"}}}},
        {"text done empty", 2, TEXT_DONE, textDone(""), {{Shelf::Texts, kA, remove}}},
        {"text deleted", 2, TEXT_DELETED, idOnly<CanvasTextDeleted>(),
            {{Shelf::Texts, kA, remove}}},
        {"text moved", 2, TEXT_MOVED, atPoint<CanvasTextMoved>(),
            {{Shelf::Texts, kA, update, {"x", "y"}}}},
        {"scroll", 2, CANVAS_SCROLL, scroll(), {{Shelf::Scrolls, "5000", replace, {"y"}}}},
        {"batch move", 2, GENERAL_MSG_AMOUNT_MOVE, batch<CanvasMsgAmountMoved>(),
            {{Shelf::Strokes, kA, update, {"x"}},
                {Shelf::Texts, QStringLiteral("5000\nt"), update, {"x"}}}},
        {"batch delete", 2, GENERAL_MSG_AMOUNT_DELETE, batch<CanvasMsgAmountDeleted>(),
            {{Shelf::Strokes, kA, remove}, {Shelf::Texts, QStringLiteral("5000\nt"), remove}}},
        {"batch copy", 2, GENERAL_MSG_AMOUNT_COPY, copied(),
            {{Shelf::Strokes, kA, replace, {"weight"}, Points::Start, {1, 2}},
                {Shelf::Texts, QStringLiteral("6000\nt"), replace, {"x"}},
                {Shelf::Rects, QStringLiteral("5000\nr"), replace},
                {Shelf::Ellipses, QStringLiteral("5000\ne"), replace},
                {Shelf::Images, QStringLiteral("5000\ni"), replace}}},
        {"subject", 2, SUBJECT_CONTROL, subject(), {{Shelf::Subjects, "s\n3", replace, {"page"}}}},
        {"subject v2", 2, SUBJECT_CONTROL_V2, subject(),
            {{Shelf::Subjects, "s\n3", replace, {"page"}}}},
        {"courseware", 2, COURSEWARE_CONTROL, courseware(CCT_OPEN),
            {{Shelf::Coursewares, "c", create, {"controlType", "currentPage"}}}},
        {"courseware v2", 2, COURSEWARE_CONTROL_V2, courseware(CCT_MOVED),
            {{Shelf::Coursewares, "c", create, {"controlType", "currentPage"}}}},
        {"courseware closed", 2, COURSEWARE_CONTROL_V2, courseware(CCT_CLOSE),
            {{Shelf::Coursewares, "c", remove}}},
        {"document", 2, DOCUMENT_CONTROL, document(DCT_OPEN),
            {{Shelf::Documents, "d", create, {"controlType", "current"}}}},
        {"document v2", 2, DOCUMENT_V2_CONTROL, document(DCT_MOVED),
            {{Shelf::Documents, "d", create, {"controlType", "current"}}}},
        {"document closed", 2, DOCUMENT_CONTROL, document(DCT_CLOSE),
            {{Shelf::Documents, "d", remove}}},
        {"deck", 2, PPT_CONTROL, ppt(PCT_OPEN),
            {{Shelf::Ppts, "p", create, {"controlType", "currentPage"}}}},
        {"deck closed", 2, PPT_CONTROL, ppt(PCT_CLOSE), {{Shelf::Ppts, "p", remove}}},
        {"deck page step", 2, PPT_CONTROL_PAGE_STEP, pageStep(),
            {{Shelf::Ppts, "p", Effect::Unknown}}, false, false},
        {"homework", 2, HOMEWORK_CONTROL, homework(HOMEWORK_CONTROL_TYPE_OPEN),
            {{Shelf::Homeworks, "h", create, {"controlType", "current"}}}},
        {"homework closed", 2, HOMEWORK_CONTROL, homework(HOMEWORK_CONTROL_TYPE_CLOSE),
            {{Shelf::Homeworks, "h", remove}}},
        {"homework next page", 2, HOMEWORK_CONTROL, homework(HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE),
            {{Shelf::Homeworks, "h", Effect::Unknown}}, false},
        {"homework previous page", 2, HOMEWORK_CONTROL,
            homework(HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE),
            {{Shelf::Homeworks, "h", Effect::Unknown}}, false},
        {"homework to a page", 2, HOMEWORK_CONTROL, homework(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE),
            {{Shelf::Homeworks, "h", create, {"controlType", "current"}}}},
        {"camera", 2, CAMERA_CONTROL, camera(),
            {{Shelf::Cameras, "s1", replace, {"uid", "rotation"}}}},
        {"devices", 2, DEVICES_CHANGED, devices(),
            {{Shelf::Devices, "s1", replace, {"uId", "cameraStatus"}}}},
        {"permission", 2, PERMISSION_CONTROL, permission(),
            {{Shelf::Permission, {}, replace, {"allPermission"}}}},
        {"channel", 2, SWITCH_CHANNEL, channel(), {{Shelf::Channel, {}, replace, {"type"}}}},
        {"class mode", 2, CLASS_MODE_CONTROL, classMode(),
            {{Shelf::ClassMode, {}, replace, {"type"}}}},
        {"settings", 2, CLASSROOM_SETTINGS_CHANGED, settings(),
            {{Shelf::Settings, {}, create, {"cameraAreaShow"}}}},
        {"window opened", 5, WINDOW_CONTROL, window(WINDOW_STATUS_OPEN),
            {{Shelf::Windows, "w1", replace, {"wid", "windowStatus", "x"}}}},
        {"window moved", 5, WINDOW_CONTROL, window(WINDOW_STATUS_INVAILD),
            {{Shelf::Windows, "w1", create, {"wid", "x"}}}},
        {"window closed", 5, WINDOW_CONTROL, window(WINDOW_STATUS_CLOSE),
            {{Shelf::Windows, "w1", remove}}},
        // What changes nothing the history keeps.
        {"a payload that does not decode", 2, CAMERA_CONTROL, QByteArray("\xff\xff"), {}, false},
        {"an empty batch", 2, GENERAL_MSG_AMOUNT_DELETE, QByteArray(), {}, false},
        {"a reward", 2, CLASSROOM_REWARD_CONTROL, QByteArray(), {}, false, false},
        {"a live kind under the window module", 5, CAMERA_CONTROL, camera(), {}, false, false},
        {"a window control under the live module", 2, WINDOW_CONTROL, window(WINDOW_STATUS_OPEN),
            {}, false, false},
        {"a history module", 3, CAMERA_CONTROL, camera(), {}, false, false},
    };
    for (const Case &c : cases) {
        // The row's name is added to every failure below, since all rows share the same lines of
        // code.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZelElementChanges::settles(c.module, c.type), c.settles);
        const ZelElementChanges d = ZelElementChanges::of(c.module, c.type, c.payload);
        EXPECT_EQ(d.settlesAll, c.settlesAll);
        // This has to be an ASSERT: the loop below indexes d.changes by the expected count, and a
        // shorter result would be read past its end. A mismatch leaves the whole test, so later
        // rows are not run.
        ASSERT_EQ(d.changes.size(), c.changes.size());
        // Changes are compared position by position, so a batch must report its elements in the
        // order in which it lists them.
        for (size_t i = 0; i < c.changes.size(); ++i) {
            const ZelElementChanges::Change &got = d.changes[i];
            const Expected &want = c.changes[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(got.shelf, want.shelf);
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.effect, want.effect);
            if (want.effect != Effect::Remove) {
                // Collecting the names in a set makes the order of the fields irrelevant. It also
                // means that a name reported twice would not be noticed.
                std::set<std::string> names;
                for (const auto &[name, value] : got.fields)
                    names.insert(name);
                EXPECT_EQ(names, want.fields);
            }
            // Points and coordinates are checked for removals as well. Their defaults,
            // Points::None and an empty list, then require that a removal carries no points.
            EXPECT_EQ(got.points, want.points);
            EXPECT_EQ(got.coords, want.coords);
        }
    }
}
