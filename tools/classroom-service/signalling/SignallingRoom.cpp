/*
 * Folds classroom messages into per-kind records, so that the current state of the room can be
 * sent to someone who enters late. login, presetMember and setPresent keep the member records;
 * apply picks a handler by message type, which decodes the payload and updates board elements,
 * documents, windows, rewards, lianmai entries or the break. A payload that does not decode
 * changes nothing. historyFrames turns the records back into frames in an order the receivers
 * depend on. Lianmai time is worked out from the caller's nowMs in milliseconds, and its changes
 * queue up as reports until takeMicReports collects them.
 */
#include "classroom-service/signalling/SignallingRoom.h"

#include "classroom-service/signalling/SignallingFrame.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <memory>
#include <optional>
#include <vector>

using namespace ProtoMsg;
using SignallingFrame::moduleHistory;
using SignallingFrame::moduleMember;

namespace {
// Joins canvas id and element id with a line break so that different pairs stay apart: "a" with
// "bc" gives another key than "ab" with "c".
QString key(const std::string &cid, const std::string &lid)
{
    return QString::fromStdString(cid) + QLatin1Char('\n') + QString::fromStdString(lid);
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// The partial parse fails on malformed bytes but accepts a message whose required fields are
// missing, the counterpart of the partial serialisation in encodeMessage.
template<typename T> bool decode(T &message, const QByteArray &payload)
{
    return message.ParsePartialFromArray(payload.constData(), int(payload.size()));
}

template<typename T> std::optional<T> decoded(const QByteArray &payload)
{
    T message;
    if (!decode(message, payload))
        return std::nullopt;
    return message;
}

// Kept whole, the latest under its key.
template<typename T, typename Key>
void keepLatest(KeyedHistory<T> &history, const QByteArray &payload, Key keyOf)
{
    // The new message replaces the old one whole, so a field it leaves unset does not survive from
    // before. std::move is just a cast; the contents leave the message in the assignment itself,
    // after keyOf has read them.
    if (std::optional<T> message = decoded<T>(payload))
        history.upsert(keyOf(*message)) = std::move(*message);
}

template<typename T> QString byCanvas(const T &message)
{
    return text(message.cid());
}

template<typename T> QString byMember(const T &message)
{
    return text(message.uid());
}

// Subjects are kept per page of a canvas, so page 3 and page 4 of one canvas are two entries.
QString byPage(const SubjectControl &subject)
{
    return text(subject.cid()) + QLatin1Char('\n') + QString::number(subject.page());
}

template<typename T> SignallingOutFrame frame(quint16 module, quint16 type, const T &message)
{
    return {module, type, encodeMessage(message)};
}

// A shape or picture message always carries the whole element; merging keeps
// what a partial message leaves out.
template<typename T>
void upsertWhole(
    KeyedHistory<T> &history, quint16 type, quint16 deletedType, const QByteArray &payload)
{
    // Down, draw, done and moved messages are treated alike: whichever comes first creates the
    // entry. With x 10 and y 5 stored, a message that sets just x to 12 leaves x 12 and y 5.
    T message;
    if (!decode(message, payload))
        return;
    const QString k = key(message.cid(), message.lid());
    if (type == deletedType)
        history.remove(k);
    else
        history.upsert(k).MergeFrom(message);
}

// Document-like controls: the latest state per canvas until it is closed.
template<typename T, typename Closed>
void upsertUntilClosed(KeyedHistory<T> &history, const QByteArray &payload, Closed closed)
{
    T message;
    if (!decode(message, payload))
        return;
    // Every control type other than the closing one is merged, and it creates the entry if the
    // canvas has none, so a page change without an earlier opening is kept too.
    if (message.controltype() == closed)
        history.remove(QString::fromStdString(message.cid()));
    else
        history.upsert(QString::fromStdString(message.cid())).MergeFrom(message);
}

// Copies every set field of from into the field of the same name and type of
// to: the live canvas messages and the history entries name their fields
// alike but number them differently.
void copySetFieldsByName(const google::protobuf::Message &from, google::protobuf::Message &to)
{
    using google::protobuf::FieldDescriptor;
    const auto *fromReflection = from.GetReflection();
    const auto *toReflection = to.GetReflection();
    std::vector<const FieldDescriptor *> fields;
    // ListFields yields the fields that are set, and repeated ones that are not empty, so what the
    // source leaves out keeps its value in the target.
    fromReflection->ListFields(from, &fields);
    for (const FieldDescriptor *f : fields) {
        const FieldDescriptor *t = to.GetDescriptor()->FindFieldByName(f->name());
        // Reflection setters abort on a field of another type, so a field that shares just its
        // name is skipped.
        if (!t || t->cpp_type() != f->cpp_type() || t->is_repeated() != f->is_repeated())
            continue;
        if (f->is_repeated()) {
            // Lists of floats, such as coordinates, are the one repeated kind copied here; other
            // lists are passed over.
            if (f->cpp_type() != FieldDescriptor::CPPTYPE_FLOAT)
                continue;
            // Cleared first so that the list is replaced and not extended: [1, 2] in the target
            // and [3, 4] in the source give [3, 4].
            toReflection->ClearField(&to, t);
            for (int i = 0; i < fromReflection->FieldSize(from, f); ++i)
                toReflection->AddFloat(&to, t, fromReflection->GetRepeatedFloat(from, f, i));
            continue;
        }
        switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING:
            toReflection->SetString(&to, t, fromReflection->GetString(from, f));
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            toReflection->SetFloat(&to, t, fromReflection->GetFloat(from, f));
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            toReflection->SetUInt32(&to, t, fromReflection->GetUInt32(from, f));
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            toReflection->SetInt64(&to, t, fromReflection->GetInt64(from, f));
            break;
        // Other kinds, such as bool, enum, int32 or nested messages, are dropped silently. A new
        // field of such a kind needs its own case above to reach the history.
        default:
            break;
        }
    }
}

// The login's member type is used directly as the role number. Numbers outside the enum become
// MEMBER_ROLE_INVALID, since a generated setter must not be handed an undeclared value.
MemberRole roleOf(qint32 memType)
{
    return MemberRole_IsValid(memType) ? MemberRole(memType) : MEMBER_ROLE_INVALID;
}

// One history frame: every entry of `history`, in order, added to a list
// message by the list's own adder.
template<typename List, typename T>
SignallingOutFrame historyFrame(quint16 type, const KeyedHistory<T> &history, T *(List::*add)())
{
    List list;
    // The adder returns a new element owned by the list, which then receives a copy of the entry.
    // An empty history still gives a frame, with an empty list in it.
    history.forEach([&](const T &entry) { *(list.*add)() = entry; });
    return frame(moduleHistory, type, list);
}

// The content of the window a page turn names, where it still shows that
// kind of content: whoever enters later gets the turn from there.
template<typename Content>
Content *shownContent(KeyedHistory<WindowControl> &windows, const std::string &cid,
    bool (WindowControl::*shows)() const, Content *(WindowControl::*content)())
{
    // Windows are stored under their wid, so the canvas id of a page turn finds one where the two
    // ids are equal. The kind is tested before the mutable accessor is called, because that
    // accessor would create missing content. The returned pointer leads into the stored window, so
    // callers edit the history in place.
    WindowControl *window = windows.find(text(cid));
    return window && (window->*shows)() ? (window->*content)() : nullptr;
}
} // namespace

SignallingRoom::SignallingRoom(const QString &classId)
    : m_classId(classId)
{
}

SignallingMember &SignallingRoom::memberRecord(const QString &uId)
{
    // An id enters m_memberOrder just when its record is created, which keeps the order free of
    // duplicates and both containers on the same set of ids. Any caller may be the first to name a
    // member: a login, a preset or an operation.
    auto it = m_members.find(uId);
    if (it == m_members.end()) {
        m_memberOrder.append(uId);
        it = m_members.insert(uId, SignallingMember());
        it->uId = uId;
    }
    return *it;
}

const SignallingMember &SignallingRoom::login(const MemLoginRequest &request, qint64 nowMs)
{
    SignallingMember &m = memberRecord(text(request.uid()));
    m.memName = text(request.memname());
    m.memType = request.memtype();
    // 0 stands for present, the same value setPresent writes.
    m.status = 0;
    m.statusTime = nowMs;
    // The role is derived again at each login, so it overrides one that came from presetMember.
    // The two steps below test the props afterwards and must follow it.
    m.props.set_role(roleOf(m.memType));
    // The lesson's teacher teaches from the stage.
    if (m.props.role() == MEMBER_ROLE_TEACHER && !m.props.has_stagestatus())
        m.props.set_stagestatus(1);
    // Set once, so a second login keeps the time of the first, or one that was preset.
    if (!m.props.has_inittime())
        m.props.set_inittime(quint64(nowMs));
    // The first login that names a channel decides it for the room. Later logins do not change it,
    // while a SWITCH_CHANNEL message does.
    if (request.has_type() && !m_channel)
        m_channel = request.type();
    // Every student has a lianmai state from its first login: not connected,
    // with the lesson's answering time.
    if (m.props.role() == MEMBER_ROLE_STUDENT)
        micEntry(m.uId);
    return m;
}

void SignallingRoom::presetMember(
    const QString &uId, const QString &memName, const MemberProps &props)
{
    SignallingMember &m = memberRecord(uId);
    m.memName = memName;
    // Only where a member starts: what the room has granted it since (the
    // stage, speaking, drawing) stands, also in a restarted service.
    MemberProps merged = props;
    // The record is merged over the preset, so a field set in both keeps the record's value: a
    // preset stage status of 0 against a stored 1 stays 1.
    merged.MergeFrom(m.props);
    m.props = std::move(merged);
}

// Returns false for an unknown id and creates no record, unlike login. A member who leaves stays
// in the room's lists with status 99, so the props granted to it are there when it returns.
bool SignallingRoom::setPresent(const QString &uId, bool present, qint64 nowMs)
{
    auto it = m_members.find(uId);
    if (it == m_members.end())
        return false;
    it->status = present ? 0 : 99;
    it->statusTime = nowMs;
    return true;
}

const SignallingMember *SignallingRoom::member(const QString &uId) const
{
    auto it = m_members.constFind(uId);
    return it == m_members.cend() ? nullptr : &*it;
}

MemberResponse SignallingRoom::memberResponse(const QString &uId) const
{
    MemberResponse response;
    const SignallingMember *m = member(uId);
    if (!m)
        return response;
    bool numeric = false;
    const qint64 id = uId.toLongLong(&numeric);
    // An id that is not a number is answered with its place in the member order, counted from 1:
    // the third member "t-7" gets 3. The place is stable because the order is appended to and not
    // rearranged.
    response.set_mid(numeric ? id : qint64(m_memberOrder.indexOf(uId) + 1));
    response.set_memname(m->memName.toStdString());
    response.set_memtype(m->memType);
    response.set_classid(m_classId.toStdString());
    // The token stays with the client: nothing reads it back.
    return response;
}

MemberOnlineStatusResponse SignallingRoom::onlineStatus(const QString &uId) const
{
    MemberOnlineStatusResponse status;
    const SignallingMember *m = member(uId);
    // Set before the lookup, so the answer for an unknown member still says whom it is about, with
    // the other fields unset.
    status.set_uid(uId.toStdString());
    if (!m)
        return status;
    status.set_memname(m->memName.toStdString());
    status.set_status(m->status);
    status.set_classid(m_classId.toStdString());
    status.set_statustime(m->statusTime);
    *status.mutable_props() = m->props;
    return status;
}

// Files one message into the room's state. Just the type selects the handler, and senderId matters
// for lianmai messages alone, where it decides which student is meant.
void SignallingRoom::apply(
    quint16 type, const QByteArray &payload, const QString &senderId, qint64 nowMs)
{
    switch (type) {
    case PEN_DOWN:
    case PEN_DRAW:
    case PEN_DONE:
    case PEN_DELETED:
    case PEN_MOVED:
        applyPen(type, payload);
        break;
    case RECT_DOWN:
    case RECT_DRAW:
    case RECT_DONE:
    case RECT_DELETED:
    case RECT_MOVED:
        upsertWhole(m_rects, type, RECT_DELETED, payload);
        break;
    case ELLIPSE_DOWN:
    case ELLIPSE_DRAW:
    case ELLIPSE_DONE:
    case ELLIPSE_DELETED:
    case ELLIPSE_MOVED:
        upsertWhole(m_ellipses, type, ELLIPSE_DELETED, payload);
        break;
    case TEXT_ADDED:
    case TEXT_CHANGED:
    case TEXT_DONE:
    case TEXT_DELETED:
    case TEXT_MOVED:
        applyText(type, payload);
        break;
    case IMAGE_ADDED:
    case IMAGE_RESIZED:
    case IMAGE_DELETED:
    case IMAGE_MOVED:
        upsertWhole(m_images, type, IMAGE_DELETED, payload);
        break;
    case CANVAS_SCROLL:
        keepLatest(m_scrolls, payload, byCanvas<CanvasScroll>);
        break;
    // Batches touch several element records at once, so they have a handler of their own instead
    // of going through the single-element ones.
    case GENERAL_MSG_AMOUNT_MOVE:
    case GENERAL_MSG_AMOUNT_DELETE:
    case GENERAL_MSG_AMOUNT_COPY:
        applyBatch(type, payload);
        break;
    case SUBJECT_CONTROL:
    case SUBJECT_CONTROL_V2:
        keepLatest(m_subjects, payload, byPage);
        break;
    // Both type numbers are read as the same message. The control is filed twice: in the
    // per-canvas record, and then in the window that shows the lecture, because the two are sent
    // as separate histories.
    case COURSEWARE_CONTROL:
    case COURSEWARE_CONTROL_V2:
        upsertUntilClosed(m_coursewares, payload, CCT_CLOSE);
        fileLecturePage(payload);
        break;
    case DOCUMENT_CONTROL:
    case DOCUMENT_V2_CONTROL:
        upsertUntilClosed(m_documents, payload, DCT_CLOSE);
        filePage(payload);
        break;
    case PPT_CONTROL:
        upsertUntilClosed(m_ppts, payload, PCT_CLOSE);
        fileSlide(payload);
        break;
    case HOMEWORK_CONTROL:
        upsertUntilClosed(m_homeworks, payload, HOMEWORK_CONTROL_TYPE_CLOSE);
        break;
    case CAMERA_CONTROL:
        keepLatest(m_cameras, payload, byMember<CameraControl>);
        break;
    case DEVICES_CHANGED:
        keepLatest(m_devices, payload, byMember<DevicesProps>);
        break;
    // Permissions are replaced whole by the latest message, in contrast to the settings below.
    case PERMISSION_CONTROL:
        if (auto permission = decoded<PermissionControl>(payload))
            m_permission = std::move(*permission);
        break;
    case SWITCH_CHANNEL:
        if (auto channel = decoded<SwitchChannel>(payload))
            m_channel = channel->type();
        break;
    case CLASS_MODE_CONTROL:
        if (auto mode = decoded<ClassModeControl>(payload))
            m_classMode = mode->type();
        break;
    // Settings are merged, so a message that changes one setting keeps the others. The optional
    // stays empty until the first one arrives, and historyFrames then leaves the settings frame
    // out.
    case CLASSROOM_SETTINGS_CHANGED:
        if (auto settings = decoded<ClassroomSettings>(payload)) {
            if (!m_settings)
                m_settings.emplace();
            m_settings->MergeFrom(*settings);
        }
        break;
    case WINDOW_CONTROL:
        applyWindow(payload);
        break;
    case OPERATION:
        applyOperation(payload);
        break;
    case CLASSROOM_REWARD_CONTROL:
        applyReward(payload);
        break;
    case MIC_CONNECTION_CONTROL:
        applyMicConnection(payload, senderId, nowMs);
        break;
    case MIC_CONNECTION_LIST: {
        MicConnectionList list;
        if (!decode(list, payload))
            break;
        // The list replaces everything known, so the start times go with the entries. A connected
        // student's clock restarts at nowMs, because the list gives the time left at the moment it
        // was made: 40 seconds listed are counted down from 40 again.
        m_micConnections.clear();
        m_micSince.clear();
        for (const MicConnection &c : list.list()) {
            m_micConnections.upsert(text(c.uid())) = c;
            if (c.props().status() == MIC_CONNECTION_STATUS_CONNECTED)
                m_micSince.insert(text(c.uid()), nowMs);
        }
        break;
    }
    case CLASS_REST:
        applyClassRest(payload);
        break;
    default:
        // Transient (lasers, pointer tracks, emoticons, notices, timers, media
        // and page-step commands) or unknown: relayed only.
        break;
    }
}

void SignallingRoom::applyPen(quint16 type, const QByteArray &payload)
{
    switch (type) {
    case PEN_DOWN: {
        CanvasPenDown down;
        if (!decode(down, payload))
            return;
        // A stroke starts undisplaced, its first point in the list; a repeated
        // pen-down (an element sent again) starts it afresh.
        TrailHistory &stroke = m_strokes.upsert(key(down.cid(), down.lid()));
        // The record may already hold points from an earlier pen-down with the same id.
        // Coordinates are one flat list of x, y pairs: down (1, 2), draw [3, 4, 5, 6] and done (7,
        // 8) end up as [1, 2, 3, 4, 5, 6, 7, 8].
        stroke.Clear();
        stroke.set_cid(down.cid());
        stroke.set_lid(down.lid());
        stroke.add_coordinates(down.x());
        stroke.add_coordinates(down.y());
        // Weight, colour and z are copied just when set, so that the history does not present a
        // default as the sender's choice.
        if (down.has_weight())
            stroke.set_weight(down.weight());
        if (down.has_color())
            stroke.set_color(down.color());
        if (down.has_z())
            stroke.set_z(down.z());
        return;
    }
    case PEN_DRAW: {
        CanvasPenDraw draw;
        if (!decode(draw, payload))
            return;
        // Looked up with find and not upsert: points for a stroke that was not begun, or was
        // deleted meanwhile, are ignored and do not bring it back.
        if (TrailHistory *stroke = m_strokes.find(key(draw.cid(), draw.lid())))
            stroke->mutable_coordinates()->MergeFrom(draw.coordinate());
        return;
    }
    case PEN_DONE: {
        CanvasPenDone done;
        if (!decode(done, payload))
            return;
        if (TrailHistory *stroke = m_strokes.find(key(done.cid(), done.lid()))) {
            // The final point is appended like the drawn ones; the stroke gets no mark that it is
            // finished.
            stroke->add_coordinates(done.x());
            stroke->add_coordinates(done.y());
        }
        return;
    }
    case PEN_DELETED: {
        CanvasPenDeleted deleted;
        if (decode(deleted, payload))
            m_strokes.remove(key(deleted.cid(), deleted.lid()));
        return;
    }
    case PEN_MOVED: {
        CanvasPenMoved moved;
        if (!decode(moved, payload))
            return;
        if (TrailHistory *stroke = m_strokes.find(key(moved.cid(), moved.lid()))) {
            // The displacement is overwritten, not added up: moves to x 5 and then x 8 leave 8.
            // The points themselves stay as drawn.
            stroke->set_x(moved.x());
            stroke->set_y(moved.y());
        }
        return;
    }
    }
}

void SignallingRoom::applyText(quint16 type, const QByteArray &payload)
{
    switch (type) {
    case TEXT_ADDED:
    case TEXT_CHANGED:
    case TEXT_DONE:
    case TEXT_MOVED: {
        // Added, typed, finished and moved texts carry the text's fields under
        // the history's names; each brings what it has.
        std::unique_ptr<google::protobuf::Message> message;
        // The four messages are separate classes, so the matching one is built first and the rest
        // goes through reflection, which lets them share one path.
        if (type == TEXT_ADDED)
            message = std::make_unique<CanvasTextAdded>();
        else if (type == TEXT_CHANGED)
            message = std::make_unique<CanvasTextChanged>();
        else if (type == TEXT_DONE)
            message = std::make_unique<CanvasTextDone>();
        else
            message = std::make_unique<CanvasTextMoved>();
        if (!decode(*message, payload))
            return;
        const auto *d = message->GetDescriptor();
        const auto *r = message->GetReflection();
        // The field descriptors are used without a null test, so each of the four messages must
        // have string fields named cid and lid, and CanvasTextDone also content.
        const QString k = key(r->GetString(*message, d->FindFieldByName("cid")),
            r->GetString(*message, d->FindFieldByName("lid")));
        if (type == TEXT_DONE && r->GetString(*message, d->FindFieldByName("content")).empty()) {
            m_texts.remove(k); // a text finished empty is gone, as on the clients
            return;
        }
        // Typing and moving change a text that exists; adding and finishing
        // may create it.
        TextHistory *text = m_texts.find(k);
        if (!text && (type == TEXT_ADDED || type == TEXT_DONE))
            text = &m_texts.upsert(k);
        if (text)
            copySetFieldsByName(*message, *text);
        return;
    }
    case TEXT_DELETED: {
        CanvasTextDeleted deleted;
        if (decode(deleted, payload))
            m_texts.remove(key(deleted.cid(), deleted.lid()));
        return;
    }
    }
}

void SignallingRoom::applyBatch(quint16 type, const QByteArray &payload)
{
    // Copies carry whole elements and use a message of their own; moves and deletions carry ids
    // and positions.
    if (type == GENERAL_MSG_AMOUNT_COPY) {
        CanvasMsgAmountCopyed copied;
        if (!decode(copied, payload))
            return;
        for (const GeneralTrailMsg &element : copied.singlemsg())
            addCopied(element, text(copied.cid()));
        return;
    }

    CanvasMsgAmountMoved batch; // moves and deletions share the wire shape
    if (!decode(batch, payload))
        return;
    for (const GeneralCanvasMsg &e : batch.singlemsg()) {
        // The elements of a batch share its canvas id; each one adds just its own lid.
        const QString k = key(batch.cid(), e.lid());
        const TrailPenMsgType kind = e.trailtype();
        // Deletion trusts the stated kind and looks in that one record. An element with another
        // kind is skipped and the rest of the batch goes on.
        if (type == GENERAL_MSG_AMOUNT_DELETE) {
            switch (kind) {
            case TRAIL_PEN:
                m_strokes.remove(k);
                break;
            case TRAIL_TEXT:
                m_texts.remove(k);
                break;
            case TRAIL_RECT:
                m_rects.remove(k);
                break;
            case TRAIL_ELLIPSE:
                m_ellipses.remove(k);
                break;
            case TRAIL_IMAGE:
                m_images.remove(k);
                break;
            default:
                break;
            }
            continue;
        }
        // A move sets the element's position; strokes and shapes are found by
        // id whatever kind the element claims, as the clients do.
        auto move = [&](auto *element) {
            // The false for a missing element is what drives the fallback chain below. The lambda
            // is generic because the element types differ but all have x and y.
            if (!element)
                return false;
            element->set_x(e.x());
            element->set_y(e.y());
            return true;
        };
        // Pictures and texts are looked up by their kind; anything else tries strokes, then
        // rectangles, then ellipses, and stops at the first hit. A rectangle labelled as a pen
        // stroke misses in the strokes, is moved in the rectangles, and the ellipses are not
        // asked.
        if (kind == TRAIL_IMAGE)
            move(m_images.find(k));
        else if (kind == TRAIL_TEXT)
            move(m_texts.find(k));
        else if (!move(m_strokes.find(k)) && !move(m_rects.find(k)))
            move(m_ellipses.find(k));
    }
}

void SignallingRoom::addCopied(const GeneralTrailMsg &element, const QString &batchCid)
{
    // An element without a canvas id of its own belongs to the canvas of the batch. The same value
    // must go into the key and into the stored message, or later messages would not find the
    // element.
    auto cidOf = [&](const std::string &cid) { return cid.empty() ? batchCid.toStdString() : cid; };
    switch (element.content_case()) {
    case GeneralTrailMsg::kTrailMsg: {
        const CanvasPen &pen = element.trailmsg();
        TrailHistory &stroke = m_strokes.upsert(key(cidOf(pen.cid()), pen.lid()));
        // Copying by name overwrites just the fields the source sets, so values of an earlier
        // element with this id have to go first.
        stroke.Clear();
        copySetFieldsByName(pen, stroke);
        // Written after the copy, because the source may have left the canvas id unset.
        stroke.set_cid(cidOf(pen.cid()));
        break;
    }
    case GeneralTrailMsg::kTextMsg: {
        const CanvasText &source = element.textmsg();
        TextHistory &t = m_texts.upsert(key(cidOf(source.cid()), source.lid()));
        t.Clear();
        copySetFieldsByName(source, t);
        t.set_cid(cidOf(source.cid()));
        break;
    }
    case GeneralTrailMsg::kRectMsg: {
        // Rectangles, ellipses and pictures are stored in the same message type they arrive in, so
        // a plain copy is enough. The canvas id is filled in before the key is built from it.
        CanvasRect rect = element.rectmsg();
        rect.set_cid(cidOf(rect.cid()));
        m_rects.upsert(key(rect.cid(), rect.lid())) = rect;
        break;
    }
    case GeneralTrailMsg::kEllipseMsg: {
        CanvasEllipse ellipse = element.ellipsemsg();
        ellipse.set_cid(cidOf(ellipse.cid()));
        m_ellipses.upsert(key(ellipse.cid(), ellipse.lid())) = ellipse;
        break;
    }
    case GeneralTrailMsg::kImageMsg: {
        CanvasImage image = element.imagemsg();
        image.set_cid(cidOf(image.cid()));
        m_images.upsert(key(image.cid(), image.lid())) = image;
        break;
    }
    default:
        break;
    }
}

// Answers with a copy from the best source there is: the merged controls of this canvas, else the
// slide content its window was opened with, else a message that holds just the canvas id.
ProtoMsg::PptControl SignallingRoom::pptState(const QString &cid)
{
    if (const PptControl *last = m_ppts.find(cid))
        return *last;
    PptControl state;
    if (const WindowControl *window = m_windows.find(cid); window && window->has_ppt())
        state = window->ppt();
    // Set last, because taking over the window's content replaces the whole message, with whatever
    // canvas id that had.
    state.set_cid(cid.toStdString());
    return state;
}

// A document's window reopens, for whoever enters later, at the page the
// room has turned to since it was opened.
void SignallingRoom::filePage(const QByteArray &payload)
{
    DocumentControl control;
    // Just a page change counts here; an opening brings its content with the window message.
    if (!decode(control, payload) || control.controltype() != DCT_CHANGED)
        return;
    DocumentControl *content = shownContent(
        m_windows, control.cid(), &WindowControl::has_document, &WindowControl::mutable_document);
    if (!content)
        return;
    // Each number is copied when set, so a turn that omits the total does not reset it to the
    // default.
    if (control.has_current())
        content->set_current(control.current());
    if (control.has_total())
        content->set_total(control.total());
}

void SignallingRoom::fileSlide(const QByteArray &payload)
{
    PptControl control;
    // Unlike documents, slides are not filtered by control type: any control that names a current
    // page is filed.
    if (!decode(control, payload) || !control.has_currentpage())
        return;
    PptControl *content = shownContent(
        m_windows, control.cid(), &WindowControl::has_ppt, &WindowControl::mutable_ppt);
    if (!content)
        return;
    content->set_currentpage(control.currentpage());
    if (control.has_currentstep())
        content->set_currentstep(control.currentstep());
    if (control.has_totalpage())
        content->set_totalpage(control.totalpage());
}

void SignallingRoom::fileLecturePage(const QByteArray &payload)
{
    CoursewareControl control;
    if (!decode(control, payload) || control.controltype() != CCT_CHANGED
        || !control.has_currentpage())
        return;
    // Points into the stored window, so the edits below are what historyFrames sends as the
    // window's content.
    CoursewareControl *turned = shownContent(m_windows, control.cid(),
        &WindowControl::has_courseware, &WindowControl::mutable_courseware);
    if (!turned)
        return;
    turned->set_currentpage(control.currentpage());
    if (control.has_totalpage())
        turned->set_totalpage(control.totalpage());
    // The page turned to, with what that page shows: the opening's page
    // and its question would come back otherwise.
    if (control.has_type() || control.has_remark() || control.content_size() > 0
        || control.subjectlist_size() > 0 || control.has_subject()) {
        CoursewareControl &content = *turned;
        // The five fields describe one page and change as a group. If the turn brings just a type,
        // the previous remark, content and questions are gone afterwards; if it brings none of the
        // five, the block is skipped and they stay.
        content.clear_type();
        content.clear_remark();
        content.clear_content();
        content.clear_subjectlist();
        content.clear_subject();
        if (control.has_type())
            content.set_type(control.type());
        if (control.has_remark())
            content.set_remark(control.remark());
        *content.mutable_content() = control.content();
        *content.mutable_subjectlist() = control.subjectlist();
        if (control.has_subject())
            *content.mutable_subject() = control.subject();
    }
}

// A document, deck or lecture shown already and opened again stays on every
// screen as it was, maximised or placed, and only turns to the new content:
// so it stays in the history, or whoever enters next finds it otherwise. A
// web page opened again comes back as a plain window on every screen.
WindowControl SignallingRoom::reopened(const WindowControl &shown, const WindowControl &opening)
{
    WindowControl window = opening;
    const auto keepsItsWindow = [](const WindowControl &w) {
        return w.has_document() || w.has_ppt() || w.has_courseware();
    };
    // A window seen for the first time is the empty entry applyWindow has just created, without a
    // wid, so the opening is taken as it is. The same goes when either side shows something other
    // than a document, deck or lecture.
    if (!shown.has_wid() || !keepsItsWindow(shown) || !keepsItsWindow(opening))
        return window;
    if (shown.windowstatus() == WINDOW_STATUS_MAXIMIZED)
        window.set_windowstatus(WINDOW_STATUS_MAXIMIZED);
    // The old place is inherited when the opening gives neither x nor y. Shown at (10, 20) with
    // size 300 by 200, the window keeps all four numbers; an opening that sets just x keeps its
    // own values. The size is taken along with the place, not without it.
    if (!opening.has_x() && !opening.has_y() && shown.has_x() && shown.has_y()) {
        window.set_x(shown.x());
        window.set_y(shown.y());
        if (shown.has_w() && shown.has_h()) {
            window.set_w(shown.w());
            window.set_h(shown.h());
        }
    }
    return window;
}

void SignallingRoom::applyWindow(const QByteArray &payload)
{
    WindowControl control;
    if (!decode(control, payload))
        return;
    const QString wid = text(control.wid());
    // Closing is handled before the upsert below, so that a close for an unknown window does not
    // create one.
    if (control.has_windowstatus() && control.windowstatus() == WINDOW_STATUS_CLOSE) {
        m_windows.remove(wid);
        return;
    }
    // For a new id this is an empty message, and reopened relies on that to recognise a first
    // opening. It reads the old window and returns a separate message, so assigning the result
    // over its own input works.
    WindowControl &window = m_windows.upsert(wid);
    // An opening brings the window's content afresh; later messages move,
    // resize, raise or change its state.
    if (control.has_windowstatus() && control.windowstatus() == WINDOW_STATUS_OPEN)
        window = reopened(window, control);
    else
        window.MergeFrom(control);
    // The history lists the windows in the order they last came forward
    // (opened, maximised, restored or raised), so a late joiner stacks them
    // as the room does: the last one in front. A move or a minimise keeps
    // the window's place.
    const WindowStatus status = control.windowstatus();
    // The status is tested for presence first, because an unset enum reads as its default. With
    // windows A, B in the record, maximising A or sending its z gives B, A; moving A leaves A, B.
    const bool forward = control.has_z()
        || (control.has_windowstatus()
            && (status == WINDOW_STATUS_OPEN || status == WINDOW_STATUS_MAXIMIZED
                || status == WINDOW_STATUS_NORMALIZED));
    if (forward)
        m_windows.moveToBack(wid);
}

void SignallingRoom::applyOperation(const QByteArray &payload)
{
    OperationMessage operation;
    // Without props there is nothing to grant or withdraw, so no member record is created for the
    // ids either.
    if (!decode(operation, payload) || !operation.has_props())
        return;
    const bool allStudents = operation.has_type() && operation.type() == OPERATIONMSG_ALLSTUDENTS;
    QList<QString> targets;
    // Addressing all students reaches those with a record at this moment; a student who logs in
    // for the first time later starts without the change.
    if (allStudents) {
        for (const QString &uId : m_memberOrder) {
            if (m_members.value(uId).props.role() == MEMBER_ROLE_STUDENT)
                targets.append(uId);
        }
    } else {
        for (const std::string &id : operation.effectedid())
            targets.append(text(id));
    }
    for (const QString &uId : targets) {
        // An id without a record gets one here. A grant that arrives ahead of the login is
        // therefore kept, as login fills in the role and some missing values but leaves the other
        // props alone.
        MemberProps &props = memberRecord(uId).props;
        // Read before the merge, which would overwrite it if the operation names a role.
        const MemberRole role = props.role();
        props.MergeFrom(operation.props());
        // Nobody changes a member's role by an operation.
        props.set_role(role);
    }
}

void SignallingRoom::applyReward(const QByteArray &payload)
{
    ClassroomRewardControl control;
    if (!decode(control, payload) || control.rewards_size() == 0 || control.granteeid_size() == 0)
        return;
    // Counted as the clients count: the last summary's number, added, or
    // taken away (never below 0) for a decrease.
    const quint32 n = control.rewards(control.rewards_size() - 1).rewardnumbers();
    const QString grantee = text(control.granteeid(0));
    // This test must come before the operator[] below, which inserts the id and would make it look
    // known, leaving the grantee out of the ordered history.
    if (!m_rewards.contains(grantee))
        m_rewardOrder.append(grantee);
    quint32 &count = m_rewards[grantee];
    // Both numbers are unsigned, so taking 3 from 2 would wrap to a huge count; the comparison
    // gives 0 instead. Control types other than the decrease add.
    if (control.controltype() == CRCT_GRANT_REWARD_DECREASE)
        count = count > n ? count - n : 0;
    else
        count += n;
}

void SignallingRoom::applyMicConnection(
    const QByteArray &payload, const QString &senderId, qint64 nowMs)
{
    MicConnection connection;
    if (!decode(connection, payload) || !connection.has_type())
        return;
    // One entry per student: the teacher addresses a student as the target,
    // a student speaks for itself.
    const QString student = micConnectionStudent(connection, senderId);
    if (student.isEmpty())
        return;
    // The entry is created if the student has none, even when the message type then changes
    // nothing.
    MicConnection &entry = micEntry(student);
    // Taken before any change, because both branches below depend on whether the student was
    // connected until now.
    const bool connected = entry.props().status() == MIC_CONNECTION_STATUS_CONNECTED;
    // The server keeps each student's state and reports every change: an
    // accepted request or invitation connects while the student has time
    // left, a stop or cancel ends and keeps the time left.
    switch (connection.type()) {
    case MIC_CONNECTION_CTRL_TYPE_ACCEPT:
        // A repeated accept must not restart the clock, which would give back the seconds already
        // used. Nothing has changed, so nothing is reported.
        if (connected)
            return;
        if (entry.props().remainingtime() <= 0) {
            // No time left: nothing connects, as the report says.
            m_micReports.append(entry);
            return;
        }
        // The connected status and the start time belong together: micRemaining needs both to
        // count down, and without the start time the student would not run out.
        entry.mutable_props()->set_status(MIC_CONNECTION_STATUS_CONNECTED);
        m_micSince.insert(student, nowMs);
        break;
    case MIC_CONNECTION_CTRL_TYPE_STOP:
    case MIC_CONNECTION_CTRL_TYPE_CANCEL:
        if (connected) {
            // Worked out while the entry is still connected and its start time is still known,
            // since micRemaining returns the stored number otherwise. With 60 seconds left at 1000
            // ms, a stop at 11500 ms stores 50: 10500 ms count as 10 whole seconds.
            entry.mutable_props()->set_remainingtime(micRemaining(entry, nowMs));
            m_micSince.remove(student);
        }
        // A stop or cancel for a student who is not connected keeps the time as it is but is still
        // reported.
        entry.mutable_props()->set_status(MIC_CONNECTION_STATUS_DISCONNECTED);
        break;
    // Other types, such as a request still waiting for an answer, change no state and give no
    // report.
    default:
        return;
    }
    m_micReports.append(entry);
}

// Returns the student's entry, creating it disconnected and with the lesson's full answering time.
// An existing entry comes back unchanged, so calling this at each login does not refill the time.
MicConnection &SignallingRoom::micEntry(const QString &uId)
{
    if (MicConnection *entry = m_micConnections.find(uId))
        return *entry;
    MicConnection &entry = m_micConnections.upsert(uId);
    entry.set_uid(uId.toStdString());
    entry.mutable_props()->set_status(MIC_CONNECTION_STATUS_DISCONNECTED);
    entry.mutable_props()->set_remainingtime(m_lianmaiSeconds);
    return entry;
}

qint64 SignallingRoom::micRemaining(const MicConnection &entry, qint64 nowMs) const
{
    // The stored number is the time left when the connection began. It is not lowered while the
    // connection runs; the elapsed part is subtracted on each question.
    const qint64 left = entry.props().remainingtime();
    const qint64 since = m_micSince.value(text(entry.uid()));
    // value() gives 0 for a student without a start time, so 0 or less means there is nothing to
    // count from. A clock that has stepped back must not add time, hence the last test.
    if (entry.props().status() != MIC_CONNECTION_STATUS_CONNECTED || since <= 0 || nowMs <= since)
        return left;
    // Just whole seconds are charged: 30 seconds left and 2999 ms elapsed give 28. The result
    // stops at 0.
    return std::max<qint64>(0, left - (nowMs - since) / 1000);
}

qint64 SignallingRoom::micSecondsLeft(const QString &uId, qint64 nowMs) const
{
    const MicConnection *entry = m_micConnections.find(uId);
    // A student without an entry has used nothing yet and has the lesson's full time.
    return entry ? micRemaining(*entry, nowMs) : m_lianmaiSeconds;
}

bool SignallingRoom::isMicConnected(const QString &uId) const
{
    const MicConnection *entry = m_micConnections.find(uId);
    return entry && entry->props().status() == MIC_CONNECTION_STATUS_CONNECTED;
}

// Names the students whose time is used up but disconnects nobody. An id comes back on each call
// until a stop, a cancel or a new list ends that connection, so the caller has to see to that.
QStringList SignallingRoom::micConnectionsRunOut(qint64 nowMs)
{
    QStringList ended;
    for (auto it = m_micSince.begin(); it != m_micSince.end(); ++it) {
        // micRemaining does not count from a start time of 0 or less, so the clock is started now;
        // otherwise such a connection would not run out.
        if (it.value() <= 0)
            it.value() = nowMs;
        const MicConnection *entry = m_micConnections.find(it.key());
        if (entry && micRemaining(*entry, nowMs) <= 0)
            ended.append(it.key());
    }
    return ended;
}

QString SignallingRoom::micConnectionStudent(
    const MicConnection &connection, const QString &senderId) const
{
    const SignallingMember *sender = member(senderId);
    // A known sender who is neither a student by role nor of member type 1 speaks about its first
    // target, and without a target no student is meant. An unknown sender counts as speaking for
    // itself.
    if (sender && sender->props.role() != MEMBER_ROLE_STUDENT && sender->memType != 1)
        return connection.targetid_size() > 0 ? text(connection.targetid(0)) : QString();
    // The sender's own id goes before the uid in the message, which is used just when no sender is
    // given.
    return senderId.isEmpty() ? text(connection.uid()) : senderId;
}

QList<MicConnection> SignallingRoom::takeMicReports()
{
    // Handing the list over and leaving an empty one behind delivers each report once.
    return std::exchange(m_micReports, {});
}

MicConnectionList SignallingRoom::micConnectionList(qint64 nowMs) const
{
    MicConnectionList list;
    m_micConnections.forEach([&](const MicConnection &entry) {
        MicConnection *item = list.add_list();
        *item = entry;
        // The time left is set on the copy. The stored entry must keep its number from the start
        // of the connection, or the elapsed seconds would be subtracted twice.
        item->mutable_props()->set_remainingtime(micRemaining(entry, nowMs));
    });
    return list;
}

void SignallingRoom::applyClassRest(const QByteArray &payload)
{
    const std::optional<ClassRestControl> rest = decoded<ClassRestControl>(payload);
    if (!rest || !rest->has_type())
        return;
    // Only the service reminds: a member's own break is no reminder.
    if (rest->type() == REST_REMIND) {
        // The flags are raised here and are not cleared when the break ends, so they tell that a
        // reminder has been given at some time.
        m_hadBreakReminder = true;
        if (rest->isforcerest())
            m_hadForcedBreakReminder = true;
    }
    // A break the room is on: one asked for and granted, or one the service
    // forces. A plain reminder is a question, not a break.
    const bool starts = rest->has_restendtime()
        && (rest->type() == NOW_REST || (rest->type() == REST_REMIND && rest->isforcerest()));
    // A plain reminder matches neither branch, so it does not disturb a break that is running.
    if (starts)
        m_classBreak = *rest;
    else if (rest->type() == REST_END)
        m_classBreak.reset();
}

std::optional<ClassRestControl> SignallingRoom::classBreak(qint64 nowMs) const
{
    // The break is over at its end time itself: with an end of 5000, a nowMs of 5000 gives none.
    // An expired break is just hidden, not removed, so this can stay const.
    if (!m_classBreak || m_classBreak->restendtime() <= nowMs)
        return std::nullopt;
    return m_classBreak;
}

// Builds the frames that bring a new client up to date; they have to be sent in list order. Apart
// from the settings, each kind is present even when it is empty. A new kind of record needs its
// own entry here, or late joiners will not see it.
QList<SignallingOutFrame> SignallingRoom::historyFrames(qint64 nowMs) const
{
    QList<SignallingOutFrame> frames;

    frames.append(historyFrame(TRAIL_HISTORY, m_strokes, &TrailHistoryList::add_trailhistorys));

    frames.append(historyFrame(TEXT_HISTORY, m_texts, &TextHistoryList::add_texthistorys));

    frames.append(historyFrame(
        TRAIL_CANVAS_RECT_HISTORY, m_rects, &CanvasRectHistoryList::add_canvasrectlist));

    frames.append(historyFrame(TRAIL_CANVAS_ELLIPSE_HISTORY, m_ellipses,
        &CanvasEllipseHistoryList::add_canvasellipselist));

    frames.append(
        historyFrame(TRAIL_CANVAS_IMAGE_HISTORY, m_images, &ImageHistoryList::add_images));

    frames.append(historyFrame(
        CANVASSCROLL_HISTORY, m_scrolls, &CanvasScrollHistoryList::add_canvasscrollhistorylist));

    frames.append(historyFrame(
        SUBJECT_PAGE_HISTORY, m_subjects, &SubjectPageDataHistoryList::add_subjectpagehistorylist));

    frames.append(historyFrame(COURSEWARE_HISTORY, m_coursewares,
        &CoursewareControlHistoryList::add_coursewarecontrolhistorylist));

    frames.append(historyFrame(
        DOCUMENT_HISTORY, m_documents, &DocumentHistoryList::add_documentcontrolhistorylist));

    frames.append(historyFrame(
        TRAIL_PPT_CONTROL_HISTORY, m_ppts, &PptHistoryList::add_pptcontrolhistorylist));

    frames.append(
        historyFrame(HOMEWORK_HISTORY, m_homeworks, &HomeworkHistoryList::add_homeworkcontrollist));

    ClassroomRewardHistoryList rewards;
    for (const QString &grantee : m_rewardOrder) {
        ClassroomRewardControl *entry = rewards.add_rewardlist();
        // Each grantee gets one entry with its total, marked as an update and not as a grant, so a
        // total of 7 is not meant as seven more. Grantees appear in the order of their first
        // reward.
        entry->set_controltype(CRCT_REWARD_UPDATE);
        entry->add_granteeid(grantee.toStdString());
        ClassroomRewardSummary *summary = entry->add_rewards();
        summary->set_rewardtype(CRT_GOLD_TROPHY);
        summary->set_rewardnumbers(m_rewards.value(grantee));
    }
    frames.append(frame(moduleHistory, CLASSROOM_REWARD_HISTORY, rewards));

    SwitchChannelHistory channel;
    // The frame is sent also while no channel is known, with the type left unset so that the
    // receiver can tell it from a chosen one.
    if (m_channel)
        channel.set_type(*m_channel);
    frames.append(frame(moduleHistory, SWITCH_CHANNEL_HISTORY, channel));

    ClassModeControlHistory mode;
    if (m_classMode)
        mode.set_type(*m_classMode);
    frames.append(frame(moduleHistory, CLASS_MODE_CONTROL_HISTORY, mode));

    // The members first: a client drops device reports of members it has
    // no record of yet.
    MemberOnlineStatusListResponse online;
    for (const QString &uId : m_memberOrder)
        *online.add_onlinestatuslist() = onlineStatus(uId);
    // The one frame in this list that goes out under the member module; the others use the history
    // module.
    frames.append(frame(moduleMember, MEMBER_ONLINE_STATUS_LIST, online));

    frames.append(
        historyFrame(DEVICES_PROPS_HISTORY, m_devices, &DevicesPropsHistory::add_devicespropslist));

    // The room's layout before the tiles and windows placed on it: they
    // take their places as every other screen has them.
    if (m_settings)
        frames.append(frame(moduleHistory, CLASSROOM_SETTINGS_CHANGED, *m_settings));

    frames.append(historyFrame(
        CAMERA_CONTROL_HISTORY, m_cameras, &CameraControlHistoryList::add_cameracontrollist));

    // The entries come in the order applyWindow keeps, so the window that came forward last is the
    // last in the list.
    frames.append(historyFrame(WINDOW_HISTORY, m_windows, &WindowHistory::add_windowcontrol));

    // Unlike the stored entries, this list carries the seconds left at nowMs, so the frames should
    // be built shortly before they are sent.
    frames.append(frame(moduleHistory, MIC_CONNECTION_LIST, micConnectionList(nowMs)));

    // Sent even if no permission message has come yet, with its fields unset in that case.
    frames.append(frame(moduleHistory, PERMISSION_CONTROL_HISTORY, m_permission));
    return frames;
}
