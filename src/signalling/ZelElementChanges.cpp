/*
 * Works out what one signalling message does to the elements of a room: on which shelf, under
 * which key, with what effect, field values and points. of() finds the module and type in the
 * table kKinds and runs that row's decoder; ofFrame() first takes both numbers from a frame's
 * header. Most decoders are instances of the templates one() and control(), so their rules stand
 * in the table itself. shelfOfList() gives the shelf of a history list, which lets lists and
 * changes be matched by shelf. Nothing is kept between calls, and a payload that does not parse
 * yields a default result.
 */
#include "signalling/ZelElementChanges.h"

#include "signalling/SignallingModules.h"
#include "signalling/ZelFrame.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

using namespace ProtoMsg;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using Shelf = ZelElementChanges::Shelf;
using Effect = ZelElementChanges::Effect;
using Points = ZelElementChanges::Points;
using Fields = ZelElementChanges::Fields;
using Value = ZelElementChanges::Value;

// The newline keeps pairs of ids apart: "a" with "bc" and "ab" with "c" would both become "abc" if
// simply joined.
QString ZelElementChanges::elementId(const std::string &cid, const std::string &lid)
{
    return QString::fromStdString(cid) + QLatin1Char('\n') + QString::fromStdString(lid);
}

QString ZelElementChanges::ownId(const std::string &id)
{
    return QString::fromStdString(id);
}

// The page number is part of the key, so every page of a canvas is filed separately: canvas "c" at
// page 3 gives "c", a newline and "3".
QString ZelElementChanges::subjectId(const SubjectControl &subject)
{
    return QString::fromStdString(subject.cid()) + QLatin1Char('\n')
        + QString::number(subject.page());
}

// Reads a singular field through reflection and tags it with its C++ type. The getter has to match
// that type, because protobuf treats a mismatch as a fatal usage error; repeated fields must be
// filtered out by the caller for the same reason. Signed numbers and enums widen to qint64,
// unsigned ones to quint64. A nested message gives nothing.
std::optional<ZelElementChanges::Value> ZelElementChanges::read(
    const Message &m, const FieldDescriptor *f)
{
    const auto *r = m.GetReflection();
    const auto t = f->cpp_type();
    switch (t) {
    case FieldDescriptor::CPPTYPE_INT32:
        return Value {t, qint64(r->GetInt32(m, f))};
    case FieldDescriptor::CPPTYPE_INT64:
        return Value {t, qint64(r->GetInt64(m, f))};
    case FieldDescriptor::CPPTYPE_UINT32:
        return Value {t, quint64(r->GetUInt32(m, f))};
    case FieldDescriptor::CPPTYPE_UINT64:
        return Value {t, quint64(r->GetUInt64(m, f))};
    case FieldDescriptor::CPPTYPE_FLOAT:
        // Floating-point values are kept as their bit patterns, so stored values compare exactly
        // and without rounding: 1.0f becomes 0x3F800000. It also means that 0.0 and -0.0 count as
        // different.
        return Value {t, quint64(std::bit_cast<quint32>(r->GetFloat(m, f)))};
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return Value {t, std::bit_cast<quint64>(r->GetDouble(m, f))};
    case FieldDescriptor::CPPTYPE_BOOL:
        return Value {t, r->GetBool(m, f)};
    case FieldDescriptor::CPPTYPE_ENUM:
        // The plain number is taken rather than the enum's descriptor, so a value for which the
        // schema has no name can be kept as well.
        return Value {t, qint64(r->GetEnumValue(m, f))};
    case FieldDescriptor::CPPTYPE_STRING:
        return Value {t, r->GetString(m, f)};
    default:
        return std::nullopt;
    }
}

namespace {

// Partial parsing accepts a message that lacks required fields, so false means malformed bytes. An
// empty payload parses too, as a message with nothing set.
template<typename T> bool parse(T &message, QByteArrayView payload)
{
    return message.ParsePartialFromArray(payload.data(), int(payload.size()));
}

QString elementId(const std::string &cid, const std::string &lid)
{
    return ZelElementChanges::elementId(cid, lid);
}

QString ownId(const std::string &id)
{
    return ZelElementChanges::ownId(id);
}

// The plain fields a message sets. The ids are the element's key;
// lists and nested messages are left to the element's points or not read;
// leftOut names what the server may fill in or change itself.
Fields fieldsOf(const Message &m, std::span<const std::string_view> leftOut = {})
{
    // ListFields() returns only the fields that are present. A scalar without presence tracking
    // that stands at its default, such as a number at 0, is therefore missing from the result
    // instead of being stored as 0.
    std::vector<const FieldDescriptor *> set;
    m.GetReflection()->ListFields(m, &set);
    Fields out;
    for (const FieldDescriptor *f : set) {
        const std::string &name = f->name();
        // Repeated fields have to be dropped before read() is called, since its getters take
        // singular fields only.
        if (f->is_repeated() || name == "cid" || name == "lid"
            || std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end())
            continue;
        // Nested messages pass the test above and are dropped here, where read() gives nothing for
        // them.
        if (std::optional<Value> value = ZelElementChanges::read(m, f))
            out.emplace(name, std::move(*value));
    }
    return out;
}

// The templates below take the left-out names as a reference to a constant, so the default of
// leaving nothing out needs an object of its own.
constexpr std::array<std::string_view, 0> kNothing {};
// The server fills in a lecture page's contents and count...
constexpr std::array<std::string_view, 3> kLecturePage {"type", "remark", "totalPage"};
// ... and a document page's address and count.
constexpr std::array<std::string_view, 2> kDocumentPage {"uri", "total"};
// A batch names each element's kind; the element's own list does not.
constexpr std::array<std::string_view, 1> kTrailType {"trailType"};
// A stroke's start point opens its point list; it is not its position.
constexpr std::array<std::string_view, 2> kStartPoint {"x", "y"};

std::vector<float> floats(const google::protobuf::RepeatedField<float> &list)
{
    return {list.begin(), list.end()};
}

// What an element is filed under on its shelf.
enum class Key { Element, Canvas, Member, Window, Subject, Room };

template<Key key, typename T> QString keyOf(const T &m)
{
    // The branches not chosen are discarded at compile time, so a message type needs only the
    // getters of its own key: one without lid() still compiles under Key::Canvas.
    if constexpr (key == Key::Element)
        return elementId(m.cid(), m.lid());
    else if constexpr (key == Key::Canvas)
        return ownId(m.cid());
    else if constexpr (key == Key::Member)
        return ownId(m.uid());
    else if constexpr (key == Key::Window)
        return ownId(m.wid());
    else if constexpr (key == Key::Subject)
        return ZelElementChanges::subjectId(m);
    else
        return QString(); // one for the room
}

// A control closing its canvas removes it; any other makes or updates it.
template<auto closed> struct ClosedBy
{
    // The closing enumerator is a template argument, which leaves the functor without state, so an
    // instance of it can itself be the effect argument of one().
    template<typename T> Effect operator()(const T &m) const
    {
        return m.controltype() == closed ? Effect::Remove : Effect::Create;
    }
};

// A text finished empty is gone.
struct EmptyTextGone
{
    Effect operator()(const CanvasTextDone &m) const
    {
        // Only a string of length zero counts as empty; a text holding a single space is still
        // created.
        return m.content().empty() ? Effect::Remove : Effect::Create;
    }
};

// A window opens afresh; other messages change the window they find.
struct WindowStatusEffect
{
    Effect operator()(const WindowControl &m) const
    {
        if (m.windowstatus() == WINDOW_STATUS_CLOSE)
            return Effect::Remove;
        return m.windowstatus() == WINDOW_STATUS_OPEN ? Effect::Replace : Effect::Create;
    }
};

// A message about one element, read as a T: filed on `shelf` under its
// key and changing the element as `effect` is, or says for the message.
// A removal carries no fields.
template<typename T, Shelf shelf, Key key, auto effect, const auto &leftOut = kNothing>
ZelElementChanges one(QByteArrayView payload)
{
    T m;
    // Malformed bytes give a result without changes, so no element is touched on the strength of a
    // half-read message.
    if (!parse(m, payload))
        return {};
    Effect e;
    // The effect is either a fixed Effect, as in the row for RECT_DELETED, or a functor that looks
    // at the parsed message, as EmptyTextGone does.
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(effect)>, Effect>)
        e = effect;
    else
        e = effect(m);
    // A deletion may arrive in the same message type as a whole element, CanvasRect for instance,
    // so the fields are dropped by effect and not by type.
    return {
        {{shelf, keyOf<key>(m), e, e == Effect::Remove ? Fields() : fieldsOf(m, leftOut)}}, true};
}

// Documents, decks, lectures and homework: one per canvas until closed.
template<typename T, Shelf shelf, auto closed, const auto &leftOut = kNothing>
ZelElementChanges control(QByteArrayView payload)
{
    // With PPT_CONTROL on canvas "c", PCT_CLOSE gives a Remove under "c" on the shelf Ppts, and
    // any other control type a Create with the fields the message sets.
    return one<T, shelf, Key::Canvas, ClosedBy<closed> {}, leftOut>(payload);
}

// A stroke is told in steps that share one key: down replaces the entry and starts its points,
// draw and done append to them. A down at 1, 2, a draw with 3, 4, 5, 6 and a done at 7, 8 describe
// the list 1 to 8.
ZelElementChanges penDown(QByteArrayView payload)
{
    CanvasPenDown m;
    if (!parse(m, payload))
        return {};
    return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Replace,
                fieldsOf(m, kStartPoint), Points::Start, {m.x(), m.y()}}},
        true};
}

ZelElementChanges penDraw(QByteArrayView payload)
{
    CanvasPenDraw m;
    if (!parse(m, payload))
        return {};
    // The field map stays empty, because a draw only brings points. Its numbers keep the order in
    // which they arrived, and so must successive draws, as appending is all that places them.
    return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Update, {}, Points::Append,
                floats(m.coordinate())}},
        true};
}

ZelElementChanges penDone(QByteArrayView payload)
{
    CanvasPenDone m;
    if (!parse(m, payload))
        return {};
    // The end point goes into the point list alone, like the start point in penDown(), and does
    // not appear as x and y among the fields.
    return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Update, {}, Points::Append,
                {m.x(), m.y()}}},
        true};
}

ZelElementChanges pageStep(QByteArrayView payload)
{
    // The room answers it with a deck state of its own: the deck's
    // history no longer tells what was sent before it.
    PptControlPageStep m;
    if (!parse(m, payload))
        return {};
    // The key is the canvas id, the same one PPT_CONTROL uses, so the unknown state falls on the
    // very deck that those controls change.
    return {{{Shelf::Ppts, ownId(m.cid()), Effect::Unknown, {}}}, false};
}

ZelElementChanges homeworkControl(QByteArrayView payload)
{
    // A turn by one page is answered by the students with the page they are
    // on: the homework's history no longer tells whether the turn arrived,
    // and a turn written twice skips a page.
    HomeworkControl m;
    if (!parse(m, payload))
        return {};
    // This has to be decided from the message, not from its kind: the same type number also
    // carries controls that the history does show, such as closing.
    if (m.controltype() == HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE
        || m.controltype() == HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE)
        return {{{Shelf::Homeworks, ownId(m.cid()), Effect::Unknown, {}}}, false};
    // The payload is parsed a second time here, which keeps the rule for closing and updating in
    // control() alone.
    return control<HomeworkControl, Shelf::Homeworks, HOMEWORK_CONTROL_TYPE_CLOSE>(payload);
}

// Used for batches that name a kind per element; copied() goes by which content is set instead. A
// new kind of element needs a case here before moves and deletions in batches include it.
std::optional<Shelf> shelfOfTrail(TrailPenMsgType type)
{
    switch (type) {
    case TRAIL_PEN:
        return Shelf::Strokes;
    case TRAIL_TEXT:
        return Shelf::Texts;
    case TRAIL_RECT:
        return Shelf::Rects;
    case TRAIL_ELLIPSE:
        return Shelf::Ellipses;
    case TRAIL_IMAGE:
        return Shelf::Images;
    default:
        return std::nullopt; // the room passes such an element by
    }
}

// Moves and deletions of several elements of one canvas.
template<typename Batch, Effect effect> ZelElementChanges grouped(QByteArrayView payload)
{
    Batch batch;
    if (!parse(batch, payload))
        return {};
    ZelElementChanges d;
    for (const GeneralCanvasMsg &e : batch.singlemsg()) {
        const std::optional<Shelf> shelf = shelfOfTrail(e.trailtype());
        // Only this element is skipped; the others in the batch are still taken.
        if (!shelf)
            continue;
        // The batch names its canvas once, so the key joins the batch's cid with the element's
        // lid. That makes it equal to the key of a single message: a stroke "7" moved in a batch
        // on canvas "c" is the entry PEN_DOWN filed under "c" and "7".
        d.changes.push_back({*shelf, elementId(batch.cid(), e.lid()), effect,
            effect == Effect::Remove ? Fields() : fieldsOf(e, kTrailType)});
    }
    // If every element was skipped there is no change left for a history to show, so this is
    // false. Three elements of which one is of an unknown kind still give true, with two changes.
    d.settlesAll = !d.changes.empty();
    return d;
}

// Copies: each element whole, on the batch's canvas unless it names its own.
ZelElementChanges copied(QByteArrayView payload)
{
    CanvasMsgAmountCopyed copied;
    if (!parse(copied, payload))
        return {};
    ZelElementChanges d;
    // For a batch on canvas "c", an element with an empty cid is filed under "c" and one naming
    // "d" under "d". Keys must be built through this, or elements without a cid would all land on
    // an empty canvas id.
    auto cidOf = [&](const std::string &cid) { return cid.empty() ? copied.cid() : cid; };
    auto replace = [&](Shelf shelf, const auto &m) {
        d.changes.push_back(
            {shelf, elementId(cidOf(m.cid()), m.lid()), Effect::Replace, fieldsOf(m)});
    };
    for (const GeneralTrailMsg &e : copied.singlemsg()) {
        // The content is a oneof, so at most one case is set; an element with none, or with one
        // not listed, is passed over by the default branch.
        switch (e.content_case()) {
        case GeneralTrailMsg::kTrailMsg: {
            const CanvasPen &pen = e.trailmsg();
            // The coordinates are a repeated field, which fieldsOf() skips, so they are handed
            // over separately as the starting points of the new stroke. This is why strokes do not
            // go through replace().
            d.changes.push_back({Shelf::Strokes, elementId(cidOf(pen.cid()), pen.lid()),
                Effect::Replace, fieldsOf(pen), Points::Start, floats(pen.coordinates())});
            break;
        }
        case GeneralTrailMsg::kTextMsg:
            replace(Shelf::Texts, e.textmsg());
            break;
        case GeneralTrailMsg::kRectMsg:
            replace(Shelf::Rects, e.rectmsg());
            break;
        case GeneralTrailMsg::kEllipseMsg:
            replace(Shelf::Ellipses, e.ellipsemsg());
            break;
        case GeneralTrailMsg::kImageMsg:
            replace(Shelf::Images, e.imagemsg());
            break;
        default:
            break;
        }
    }
    // The same rule as in grouped(): a batch that yields no change cannot be settled by any
    // history.
    d.settlesAll = !d.changes.empty();
    return d;
}

using SignallingModules::kLive;
using SignallingModules::kWindow;

// The kinds of message whose changes the room's history files.
struct Kind
{
    quint16 module;
    quint16 type;
    // A plain function pointer, so hand-written decoders and template instances fit the same
    // column and the table can be a compile-time constant.
    ZelElementChanges (*decode)(QByteArrayView payload);
    bool settles = true; // whether the history can tell that it arrived
};

// A kind without a row here yields no changes and does not settle. Rows may share a decoder:
// SUBJECT_CONTROL and SUBJECT_CONTROL_V2 file under the same shelf and key, so a message of either
// kind changes the same entry. The first match wins, so a second row for the same module and type
// would have no effect.
constexpr Kind kKinds[] = {
    {kLive, PEN_DOWN, penDown},
    {kLive, PEN_DRAW, penDraw},
    {kLive, PEN_DONE, penDone},
    {kLive, PEN_DELETED, one<CanvasPenDeleted, Shelf::Strokes, Key::Element, Effect::Remove>},
    {kLive, PEN_MOVED, one<CanvasPenMoved, Shelf::Strokes, Key::Element, Effect::Update>},
    // A rectangle, ellipse or picture message carries the element whole:
    // every kind but the deletion makes or updates it.
    {kLive, RECT_DOWN, one<CanvasRect, Shelf::Rects, Key::Element, Effect::Create>},
    {kLive, RECT_DRAW, one<CanvasRect, Shelf::Rects, Key::Element, Effect::Create>},
    {kLive, RECT_DONE, one<CanvasRect, Shelf::Rects, Key::Element, Effect::Create>},
    {kLive, RECT_DELETED, one<CanvasRect, Shelf::Rects, Key::Element, Effect::Remove>},
    {kLive, RECT_MOVED, one<CanvasRect, Shelf::Rects, Key::Element, Effect::Create>},
    {kLive, ELLIPSE_DOWN, one<CanvasEllipse, Shelf::Ellipses, Key::Element, Effect::Create>},
    {kLive, ELLIPSE_DRAW, one<CanvasEllipse, Shelf::Ellipses, Key::Element, Effect::Create>},
    {kLive, ELLIPSE_DONE, one<CanvasEllipse, Shelf::Ellipses, Key::Element, Effect::Create>},
    {kLive, ELLIPSE_DELETED, one<CanvasEllipse, Shelf::Ellipses, Key::Element, Effect::Remove>},
    {kLive, ELLIPSE_MOVED, one<CanvasEllipse, Shelf::Ellipses, Key::Element, Effect::Create>},
    {kLive, TEXT_ADDED, one<CanvasTextAdded, Shelf::Texts, Key::Element, Effect::Create>},
    {kLive, TEXT_CHANGED, one<CanvasTextChanged, Shelf::Texts, Key::Element, Effect::Update>},
    {kLive, TEXT_DONE, one<CanvasTextDone, Shelf::Texts, Key::Element, EmptyTextGone {}>},
    {kLive, TEXT_DELETED, one<CanvasTextDeleted, Shelf::Texts, Key::Element, Effect::Remove>},
    {kLive, TEXT_MOVED, one<CanvasTextMoved, Shelf::Texts, Key::Element, Effect::Update>},
    {kLive, IMAGE_ADDED, one<CanvasImage, Shelf::Images, Key::Element, Effect::Create>},
    {kLive, IMAGE_RESIZED, one<CanvasImage, Shelf::Images, Key::Element, Effect::Create>},
    {kLive, IMAGE_DELETED, one<CanvasImage, Shelf::Images, Key::Element, Effect::Remove>},
    {kLive, IMAGE_MOVED, one<CanvasImage, Shelf::Images, Key::Element, Effect::Create>},
    {kLive, CANVAS_SCROLL, one<CanvasScroll, Shelf::Scrolls, Key::Canvas, Effect::Replace>},
    {kLive, GENERAL_MSG_AMOUNT_MOVE, grouped<CanvasMsgAmountMoved, Effect::Update>},
    {kLive, GENERAL_MSG_AMOUNT_DELETE, grouped<CanvasMsgAmountDeleted, Effect::Remove>},
    {kLive, GENERAL_MSG_AMOUNT_COPY, copied},
    {kLive, SUBJECT_CONTROL, one<SubjectControl, Shelf::Subjects, Key::Subject, Effect::Replace>},
    {kLive, SUBJECT_CONTROL_V2,
        one<SubjectControl, Shelf::Subjects, Key::Subject, Effect::Replace>},
    {kLive, COURSEWARE_CONTROL,
        control<CoursewareControl, Shelf::Coursewares, CCT_CLOSE, kLecturePage>},
    {kLive, COURSEWARE_CONTROL_V2,
        control<CoursewareControl, Shelf::Coursewares, CCT_CLOSE, kLecturePage>},
    {kLive, DOCUMENT_CONTROL, control<DocumentControl, Shelf::Documents, DCT_CLOSE, kDocumentPage>},
    {kLive, DOCUMENT_V2_CONTROL,
        control<DocumentControl, Shelf::Documents, DCT_CLOSE, kDocumentPage>},
    {kLive, PPT_CONTROL, control<PptControl, Shelf::Ppts, PCT_CLOSE>},
    {kLive, PPT_CONTROL_PAGE_STEP, pageStep, false},
    {kLive, HOMEWORK_CONTROL, homeworkControl},
    {kLive, CAMERA_CONTROL, one<CameraControl, Shelf::Cameras, Key::Member, Effect::Replace>},
    {kLive, DEVICES_CHANGED, one<DevicesProps, Shelf::Devices, Key::Member, Effect::Replace>},
    {kLive, PERMISSION_CONTROL,
        one<PermissionControl, Shelf::Permission, Key::Room, Effect::Replace>},
    {kLive, SWITCH_CHANNEL, one<SwitchChannel, Shelf::Channel, Key::Room, Effect::Replace>},
    {kLive, CLASS_MODE_CONTROL,
        one<ClassModeControl, Shelf::ClassMode, Key::Room, Effect::Replace>},
    {kLive, CLASSROOM_SETTINGS_CHANGED,
        one<ClassroomSettings, Shelf::Settings, Key::Room, Effect::Create>},
    // Only the window's own fields: the server may fill in its content.
    {kWindow, WINDOW_CONTROL,
        one<WindowControl, Shelf::Windows, Key::Window, WindowStatusEffect {}>},
};

// Both numbers have to match, since types are numbered within their module and the same number can
// stand for something else in another. The pointer leads into the constant table and stays valid;
// null means the pair is not listed.
const Kind *kindOf(quint16 module, quint16 type)
{
    const auto *kind = std::find_if(std::begin(kKinds), std::end(kKinds),
        [&](const Kind &k) { return k.module == module && k.type == type; });
    return kind == std::end(kKinds) ? nullptr : kind;
}

} // namespace

// Expects the payload without its frame header.
ZelElementChanges ZelElementChanges::of(quint16 module, quint16 type, QByteArrayView payload)
{
    const Kind *kind = kindOf(module, type);
    return kind ? kind->decode(payload) : ZelElementChanges();
}

ZelElementChanges ZelElementChanges::ofFrame(const QByteArray &frame)
{
    // A shorter frame does not hold both numbers and the rest of the header. One of exactly this
    // size passes and goes on with an empty payload.
    if (frame.size() < ZelFrame::kOutgoingHeaderSize)
        return {};
    // The module is in bytes 4 and 5 and the type in bytes 6 and 7, low byte first: 02 00 at
    // offset 4 reads as 2, which is kLive.
    const auto module = qFromLittleEndian<quint16>(frame.constData() + 4);
    const auto type = qFromLittleEndian<quint16>(frame.constData() + 6);
    // sliced() requires an offset within the view, which the size check above ensures. The view
    // borrows the frame's bytes for the length of this call.
    return of(module, type, QByteArrayView(frame).sliced(ZelFrame::kOutgoingHeaderSize));
}

// The counterpart of kKinds for received lists. Every shelf that a decoder files on has a case
// here; a new shelf needs one as well, or no list would ever be matched with its changes.
std::optional<ZelElementChanges::Shelf> ZelElementChanges::shelfOfList(quint16 module, quint16 type)
{
    // The window module also carries the live WINDOW_CONTROL, so its type has to be checked before
    // the shelf is given.
    if (module == SignallingModules::kWindow)
        return type == WINDOW_HISTORY ? std::optional(Shelf::Windows) : std::nullopt;
    if (module != SignallingModules::kHistory)
        return std::nullopt;
    switch (type) {
    case TRAIL_HISTORY:
        return Shelf::Strokes;
    case TEXT_HISTORY:
        return Shelf::Texts;
    case SUBJECT_PAGE_HISTORY:
        return Shelf::Subjects;
    case COURSEWARE_HISTORY:
        return Shelf::Coursewares;
    case CANVASSCROLL_HISTORY:
        return Shelf::Scrolls;
    case DOCUMENT_HISTORY:
        return Shelf::Documents;
    case PERMISSION_CONTROL_HISTORY:
        return Shelf::Permission;
    case TRAIL_PPT_CONTROL_HISTORY:
        return Shelf::Ppts;
    case TRAIL_CANVAS_RECT_HISTORY:
        return Shelf::Rects;
    case TRAIL_CANVAS_ELLIPSE_HISTORY:
        return Shelf::Ellipses;
    case TRAIL_CANVAS_IMAGE_HISTORY:
        return Shelf::Images;
    case HOMEWORK_HISTORY:
        return Shelf::Homeworks;
    case SWITCH_CHANNEL_HISTORY:
        return Shelf::Channel;
    case CLASS_MODE_CONTROL_HISTORY:
        return Shelf::ClassMode;
    case DEVICES_PROPS_HISTORY:
        return Shelf::Devices;
    case CAMERA_CONTROL_HISTORY:
        return Shelf::Cameras;
    // The window list is recognised under the history module too, with the same result as under
    // kWindow.
    case WINDOW_HISTORY:
        return Shelf::Windows;
    // The same type number is a live message in kKinds. Here the module has already been found to
    // be kHistory, so it means the list and not a single change.
    case CLASSROOM_SETTINGS_CHANGED:
        return Shelf::Settings;
    default:
        return std::nullopt;
    }
}

// Answers for the kind as a whole, without a payload. It is true for HOMEWORK_CONTROL although a
// turn by one page is decoded as unsettled, so a caller holding the message gets the finer answer
// from of(). An unlisted kind gives false.
bool ZelElementChanges::settles(quint16 module, quint16 type)
{
    const Kind *kind = kindOf(module, type);
    return kind && kind->settles;
}
