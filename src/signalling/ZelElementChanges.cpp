#include "signalling/ZelElementChanges.h"

#include "signalling/SignallingModules.h"
#include "signalling/ZelFrame.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <string_view>

using namespace ProtoMsg;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using Shelf = ZelElementChanges::Shelf;
using Effect = ZelElementChanges::Effect;
using Points = ZelElementChanges::Points;
using Fields = ZelElementChanges::Fields;
using Value = ZelElementChanges::Value;

QString ZelElementChanges::elementId(const std::string &cid, const std::string &lid)
{
    return QString::fromStdString(cid) + QLatin1Char('\n') + QString::fromStdString(lid);
}

QString ZelElementChanges::ownId(const std::string &id)
{
    return QString::fromStdString(id);
}

QString ZelElementChanges::subjectId(const SubjectControl &subject)
{
    return QString::fromStdString(subject.cid()) + QLatin1Char('\n')
        + QString::number(subject.page());
}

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
        return Value {t, quint64(std::bit_cast<quint32>(r->GetFloat(m, f)))};
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return Value {t, std::bit_cast<quint64>(r->GetDouble(m, f))};
    case FieldDescriptor::CPPTYPE_BOOL:
        return Value {t, r->GetBool(m, f)};
    case FieldDescriptor::CPPTYPE_ENUM:
        return Value {t, qint64(r->GetEnumValue(m, f))};
    case FieldDescriptor::CPPTYPE_STRING:
        return Value {t, r->GetString(m, f)};
    default:
        return std::nullopt;
    }
}

namespace {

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
Fields fieldsOf(const Message &m, std::initializer_list<std::string_view> leftOut = {})
{
    std::vector<const FieldDescriptor *> set;
    m.GetReflection()->ListFields(m, &set);
    Fields out;
    for (const FieldDescriptor *f : set) {
        const std::string &name = f->name();
        if (f->is_repeated() || name == "cid" || name == "lid"
            || std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end())
            continue;
        if (std::optional<Value> value = ZelElementChanges::read(m, f))
            out.emplace(name, std::move(*value));
    }
    return out;
}

std::vector<float> floats(const google::protobuf::RepeatedField<float> &list)
{
    return {list.begin(), list.end()};
}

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

// A rectangle, ellipse or picture message carries the element whole: every
// kind but the deletion makes or updates it.
template<typename T> ZelElementChanges shape(Shelf shelf, bool deleted, QByteArrayView payload)
{
    T m;
    if (!parse(m, payload))
        return {};
    return {{{shelf, elementId(m.cid(), m.lid()), deleted ? Effect::Remove : Effect::Create,
                deleted ? Fields() : fieldsOf(m)}},
        true};
}

template<typename T>
ZelElementChanges control(Shelf shelf, QByteArrayView payload, bool (*closes)(const T &),
    std::initializer_list<std::string_view> leftOut = {})
{
    T m;
    if (!parse(m, payload))
        return {};
    return {{{shelf, ownId(m.cid()), closes(m) ? Effect::Remove : Effect::Create,
                fieldsOf(m, leftOut)}},
        true};
}

template<typename T>
ZelElementChanges state(Shelf shelf, QString id, QByteArrayView payload, Effect effect)
{
    T m;
    if (!parse(m, payload))
        return {};
    return {{{shelf, std::move(id), effect, fieldsOf(m)}}, true};
}

ZelElementChanges batch(quint16 type, QByteArrayView payload)
{
    ZelElementChanges d;
    if (type == GENERAL_MSG_AMOUNT_COPY) {
        CanvasMsgAmountCopyed copied;
        if (!parse(copied, payload))
            return {};
        auto cidOf = [&](const std::string &cid) { return cid.empty() ? copied.cid() : cid; };
        auto replace = [&](Shelf shelf, const auto &m) {
            d.changes.push_back(
                {shelf, elementId(cidOf(m.cid()), m.lid()), Effect::Replace, fieldsOf(m)});
        };
        for (const GeneralTrailMsg &e : copied.singlemsg()) {
            switch (e.content_case()) {
            case GeneralTrailMsg::kTrailMsg: {
                const CanvasPen &pen = e.trailmsg();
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
        d.settlesAll = !d.changes.empty();
        return d;
    }
    const bool deleted = type == GENERAL_MSG_AMOUNT_DELETE;
    CanvasMsgAmountMoved moved;
    CanvasMsgAmountDeleted removed;
    if (deleted ? !parse(removed, payload) : !parse(moved, payload))
        return {};
    const auto &elements = deleted ? removed.singlemsg() : moved.singlemsg();
    const std::string &cid = deleted ? removed.cid() : moved.cid();
    for (const GeneralCanvasMsg &e : elements) {
        const std::optional<Shelf> shelf = shelfOfTrail(e.trailtype());
        if (!shelf)
            continue;
        d.changes.push_back(
            {*shelf, elementId(cid, e.lid()), deleted ? Effect::Remove : Effect::Update,
                deleted ? Fields() : fieldsOf(e, {"trailType"})});
    }
    d.settlesAll = !d.changes.empty();
    return d;
}

ZelElementChanges pen(quint16 type, QByteArrayView payload)
{
    switch (type) {
    case PEN_DOWN: {
        CanvasPenDown m;
        if (!parse(m, payload))
            return {};
        // The start point opens the stroke's point list; it is not its position.
        return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Replace,
                    fieldsOf(m, {"x", "y"}), Points::Start, {m.x(), m.y()}}},
            true};
    }
    case PEN_DRAW: {
        CanvasPenDraw m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Update, {}, Points::Append,
                    floats(m.coordinate())}},
            true};
    }
    case PEN_DONE: {
        CanvasPenDone m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Update, {}, Points::Append,
                    {m.x(), m.y()}}},
            true};
    }
    case PEN_DELETED: {
        CanvasPenDeleted m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Remove, {}}}, true};
    }
    case PEN_MOVED: {
        CanvasPenMoved m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Strokes, elementId(m.cid(), m.lid()), Effect::Update, fieldsOf(m)}}, true};
    }
    default:
        return {};
    }
}

ZelElementChanges text(quint16 type, QByteArrayView payload)
{
    auto one = [](const auto &m, Effect effect) {
        return ZelElementChanges {{{Shelf::Texts, elementId(m.cid(), m.lid()), effect,
                                      effect == Effect::Remove ? Fields() : fieldsOf(m)}},
            true};
    };
    switch (type) {
    case TEXT_ADDED: {
        CanvasTextAdded m;
        return parse(m, payload) ? one(m, Effect::Create) : ZelElementChanges();
    }
    case TEXT_CHANGED: {
        CanvasTextChanged m;
        return parse(m, payload) ? one(m, Effect::Update) : ZelElementChanges();
    }
    case TEXT_DONE: {
        // A text finished empty is gone.
        CanvasTextDone m;
        return parse(m, payload) ? one(m, m.content().empty() ? Effect::Remove : Effect::Create)
                                 : ZelElementChanges();
    }
    case TEXT_DELETED: {
        CanvasTextDeleted m;
        return parse(m, payload) ? one(m, Effect::Remove) : ZelElementChanges();
    }
    case TEXT_MOVED: {
        CanvasTextMoved m;
        return parse(m, payload) ? one(m, Effect::Update) : ZelElementChanges();
    }
    default:
        return {};
    }
}

} // namespace

ZelElementChanges ZelElementChanges::of(quint16 module, quint16 type, QByteArrayView payload)
{
    if (module == SignallingModules::kWindow) {
        WindowControl m;
        if (type != WINDOW_CONTROL || !parse(m, payload))
            return {};
        // Only the window's own fields: the server may fill in its content.
        const Effect effect = m.windowstatus() == WINDOW_STATUS_CLOSE ? Effect::Remove
            : m.windowstatus() == WINDOW_STATUS_OPEN                  ? Effect::Replace
                                                                      : Effect::Create;
        return {{{Shelf::Windows, ownId(m.wid()), effect, fieldsOf(m)}}, true};
    }
    if (module != SignallingModules::kLive)
        return {};
    switch (type) {
    case PEN_DOWN:
    case PEN_DRAW:
    case PEN_DONE:
    case PEN_DELETED:
    case PEN_MOVED:
        return pen(type, payload);
    case RECT_DOWN:
    case RECT_DRAW:
    case RECT_DONE:
    case RECT_DELETED:
    case RECT_MOVED:
        return shape<CanvasRect>(Shelf::Rects, type == RECT_DELETED, payload);
    case ELLIPSE_DOWN:
    case ELLIPSE_DRAW:
    case ELLIPSE_DONE:
    case ELLIPSE_DELETED:
    case ELLIPSE_MOVED:
        return shape<CanvasEllipse>(Shelf::Ellipses, type == ELLIPSE_DELETED, payload);
    case TEXT_ADDED:
    case TEXT_CHANGED:
    case TEXT_DONE:
    case TEXT_DELETED:
    case TEXT_MOVED:
        return text(type, payload);
    case IMAGE_ADDED:
    case IMAGE_RESIZED:
    case IMAGE_DELETED:
    case IMAGE_MOVED:
        return shape<CanvasImage>(Shelf::Images, type == IMAGE_DELETED, payload);
    case CANVAS_SCROLL: {
        CanvasScroll m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Scrolls, ownId(m.cid()), Effect::Replace, fieldsOf(m)}}, true};
    }
    case GENERAL_MSG_AMOUNT_MOVE:
    case GENERAL_MSG_AMOUNT_DELETE:
    case GENERAL_MSG_AMOUNT_COPY:
        return batch(type, payload);
    case SUBJECT_CONTROL:
    case SUBJECT_CONTROL_V2: {
        SubjectControl m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Subjects, subjectId(m), Effect::Replace, fieldsOf(m)}}, true};
    }
    case COURSEWARE_CONTROL:
    case COURSEWARE_CONTROL_V2:
        // The server fills in a lecture page's contents and count.
        return control<CoursewareControl>(Shelf::Coursewares, payload,
            [](const CoursewareControl &m) { return m.controltype() == CCT_CLOSE; },
            {"type", "remark", "totalPage"});
    case DOCUMENT_CONTROL:
    case DOCUMENT_V2_CONTROL:
        // ... and a document page's address and count.
        return control<DocumentControl>(Shelf::Documents, payload,
            [](const DocumentControl &m) { return m.controltype() == DCT_CLOSE; },
            {"uri", "total"});
    case PPT_CONTROL:
        return control<PptControl>(
            Shelf::Ppts, payload, [](const PptControl &m) { return m.controltype() == PCT_CLOSE; });
    case PPT_CONTROL_PAGE_STEP: {
        // The room answers it with a deck state of its own: the deck's
        // history no longer tells what was sent before it.
        PptControlPageStep m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Ppts, ownId(m.cid()), Effect::Unknown, {}}}, false};
    }
    case HOMEWORK_CONTROL:
        return control<HomeworkControl>(Shelf::Homeworks, payload, [](const HomeworkControl &m) {
            return m.controltype() == HOMEWORK_CONTROL_TYPE_CLOSE;
        });
    case CAMERA_CONTROL: {
        CameraControl m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Cameras, ownId(m.uid()), Effect::Replace, fieldsOf(m)}}, true};
    }
    case DEVICES_CHANGED: {
        DevicesProps m;
        if (!parse(m, payload))
            return {};
        return {{{Shelf::Devices, ownId(m.uid()), Effect::Replace, fieldsOf(m)}}, true};
    }
    case PERMISSION_CONTROL:
        return state<PermissionControl>(Shelf::Permission, {}, payload, Effect::Replace);
    case SWITCH_CHANNEL:
        return state<SwitchChannel>(Shelf::Channel, {}, payload, Effect::Replace);
    case CLASS_MODE_CONTROL:
        return state<ClassModeControl>(Shelf::ClassMode, {}, payload, Effect::Replace);
    case CLASSROOM_SETTINGS_CHANGED:
        return state<ClassroomSettings>(Shelf::Settings, {}, payload, Effect::Create);
    default:
        return {};
    }
}

ZelElementChanges ZelElementChanges::ofFrame(const QByteArray &frame)
{
    if (frame.size() < ZelFrame::kOutgoingHeaderSize)
        return {};
    const auto module = qFromLittleEndian<quint16>(frame.constData() + 4);
    const auto type = qFromLittleEndian<quint16>(frame.constData() + 6);
    return of(module, type, QByteArrayView(frame).sliced(ZelFrame::kOutgoingHeaderSize));
}

std::optional<ZelElementChanges::Shelf> ZelElementChanges::shelfOfList(quint16 module, quint16 type)
{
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
    case WINDOW_HISTORY:
        return Shelf::Windows;
    case CLASSROOM_SETTINGS_CHANGED:
        return Shelf::Settings;
    default:
        return std::nullopt;
    }
}

bool ZelElementChanges::settles(quint16 module, quint16 type)
{
    if (module == SignallingModules::kWindow)
        return type == WINDOW_CONTROL;
    if (module != SignallingModules::kLive)
        return false;
    switch (type) {
    case PEN_DOWN:
    case PEN_DRAW:
    case PEN_DONE:
    case PEN_DELETED:
    case PEN_MOVED:
    case RECT_DOWN:
    case RECT_DRAW:
    case RECT_DONE:
    case RECT_DELETED:
    case RECT_MOVED:
    case ELLIPSE_DOWN:
    case ELLIPSE_DRAW:
    case ELLIPSE_DONE:
    case ELLIPSE_DELETED:
    case ELLIPSE_MOVED:
    case TEXT_ADDED:
    case TEXT_CHANGED:
    case TEXT_DONE:
    case TEXT_DELETED:
    case TEXT_MOVED:
    case IMAGE_ADDED:
    case IMAGE_RESIZED:
    case IMAGE_DELETED:
    case IMAGE_MOVED:
    case CANVAS_SCROLL:
    case GENERAL_MSG_AMOUNT_MOVE:
    case GENERAL_MSG_AMOUNT_DELETE:
    case GENERAL_MSG_AMOUNT_COPY:
    case SUBJECT_CONTROL:
    case SUBJECT_CONTROL_V2:
    case COURSEWARE_CONTROL:
    case COURSEWARE_CONTROL_V2:
    case DOCUMENT_CONTROL:
    case DOCUMENT_V2_CONTROL:
    case PPT_CONTROL:
    case HOMEWORK_CONTROL:
    case CAMERA_CONTROL:
    case DEVICES_CHANGED:
    case PERMISSION_CONTROL:
    case SWITCH_CHANNEL:
    case CLASS_MODE_CONTROL:
    case CLASSROOM_SETTINGS_CHANGED:
        return true;
    default:
        return false;
    }
}
