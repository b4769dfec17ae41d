/*
 * Compares recently written messages with the history lists received after a join and returns the
 * indexes of those the room lacks. The frames are first decoded to learn which shelves and element
 * ids matter; arriving lists are then reduced to those elements. At the end the frames are decoded
 * again, grouped by element and played forward against what the lists hold. The expected frames
 * must be given before the lists arrive, since a list for an unwanted shelf is dropped on arrival.
 * Doubt counts as arrived throughout.
 */
#include "signalling/ZelHistoryCheck.h"

#include "signalling/ZelElementChanges.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>

using namespace ProtoMsg;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using Shelf = ZelElementChanges::Shelf;
using Change = ZelElementChanges::Change;
using Effect = ZelElementChanges::Effect;
using Points = ZelElementChanges::Points;
using Fields = ZelElementChanges::Fields;

namespace {

constexpr size_t kShelves = size_t(Shelf::Count);

// Partial parsing accepts a message that lacks required fields; only malformed data fails.
template<typename T> bool parse(T &message, QByteArrayView payload)
{
    return message.ParsePartialFromArray(payload.data(), int(payload.size()));
}

using Wanted = std::array<QSet<QString>, kShelves>;
using Kept = QHash<QString, std::shared_ptr<const Message>>;

// Of a list, copies out the elements whose ids are wanted; the list itself
// goes at once.
template<typename List, typename Item, typename Id>
std::optional<Kept> keep(QByteArrayView payload, const QSet<QString> &wanted,
    const google::protobuf::RepeatedPtrField<Item> &(List::*items)() const, Id id)
{
    List list;
    // No value means the list is unusable, and its elements then count as arrived. An empty result
    // is different: the list came and holds none of the wanted elements.
    if (!parse(list, payload))
        return std::nullopt;
    Kept kept;
    for (const Item &item : (list.*items)()) {
        const QString key = id(item);
        if (wanted.contains(key))
            kept.insert(key, std::make_shared<Item>(item)); // a later entry wins
    }
    return kept;
}

// For shelves that hold one message for the whole room: it is filed under the empty id, and no
// wanted set is consulted.
template<typename T> std::optional<Kept> keepOne(QByteArrayView payload)
{
    auto m = std::make_shared<T>();
    if (!parse(*m, payload))
        return std::nullopt;
    return Kept {{QString(), m}};
}

template<typename T> QString byElement(const T &m)
{
    return ZelElementChanges::elementId(m.cid(), m.lid());
}

template<typename T> QString byCid(const T &m)
{
    return ZelElementChanges::ownId(m.cid());
}

// Pairs each shelf with its list type, the accessor of its items and the function that makes their
// ids. Those ids must come out the same as the ids in the changes, or a held element would look
// absent.
std::optional<Kept> keepList(Shelf shelf, QByteArrayView p, const QSet<QString> &w)
{
    switch (shelf) {
    case Shelf::Strokes:
        return keep(p, w, &TrailHistoryList::trailhistorys, byElement<TrailHistory>);
    case Shelf::Texts:
        return keep(p, w, &TextHistoryList::texthistorys, byElement<TextHistory>);
    case Shelf::Rects:
        return keep(p, w, &CanvasRectHistoryList::canvasrectlist, byElement<CanvasRect>);
    case Shelf::Ellipses:
        return keep(p, w, &CanvasEllipseHistoryList::canvasellipselist, byElement<CanvasEllipse>);
    case Shelf::Images:
        return keep(p, w, &ImageHistoryList::images, byElement<CanvasImage>);
    case Shelf::Scrolls:
        return keep(p, w, &CanvasScrollHistoryList::canvasscrollhistorylist, byCid<CanvasScroll>);
    case Shelf::Subjects:
        return keep(p, w, &SubjectPageDataHistoryList::subjectpagehistorylist,
            ZelElementChanges::subjectId);
    case Shelf::Coursewares:
        return keep(p, w, &CoursewareControlHistoryList::coursewarecontrolhistorylist,
            byCid<CoursewareControl>);
    case Shelf::Documents:
        return keep(p, w, &DocumentHistoryList::documentcontrolhistorylist, byCid<DocumentControl>);
    case Shelf::Ppts:
        return keep(p, w, &PptHistoryList::pptcontrolhistorylist, byCid<PptControl>);
    case Shelf::Homeworks:
        return keep(p, w, &HomeworkHistoryList::homeworkcontrollist, byCid<HomeworkControl>);
    case Shelf::Cameras:
        return keep(p, w, &CameraControlHistoryList::cameracontrollist,
            [](const CameraControl &m) { return ZelElementChanges::ownId(m.uid()); });
    case Shelf::Devices:
        return keep(p, w, &DevicesPropsHistory::devicespropslist,
            [](const DevicesProps &m) { return ZelElementChanges::ownId(m.uid()); });
    case Shelf::Windows:
        return keep(p, w, &WindowHistory::windowcontrol,
            [](const WindowControl &m) { return ZelElementChanges::ownId(m.wid()); });
    case Shelf::Permission:
        return keepOne<PermissionControl>(p);
    case Shelf::Channel:
        return keepOne<SwitchChannelHistory>(p);
    case Shelf::ClassMode:
        return keepOne<ClassModeControlHistory>(p);
    case Shelf::Settings:
        return keepOne<ClassroomSettings>(p);
    case Shelf::Count:
        break;
    }
    return std::nullopt;
}

// Compares bits, not numbers: a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool samePoints(float a, float b)
{
    return std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b);
}

// What is known of one element after some of the messages about it, over
// an unknown start: the room may have held it before.
struct Predicted
{
    enum class Presence { Unknown, Present, Absent };
    Presence presence = Presence::Unknown;
    Fields fields;
    // The whole point list once a message started it, else its known tail.
    bool pointsFromStart = false;
    std::vector<float> points;

    // Plays one message onto the prediction. The order of calls must be the order of writing,
    // since each effect builds on the presence and fields left by the one before.
    void apply(const Change &t)
    {
        switch (t.effect) {
        case Effect::Remove:
            presence = Presence::Absent;
            forget();
            return;
        case Effect::Unknown:
            presence = Presence::Unknown;
            forget();
            return;
        case Effect::Update:
            // An update cannot bring back a removed element. With presence unknown it stays
            // unknown, but the fields are noted: if the room does hold the element, it must show
            // them.
            if (presence != Presence::Absent)
                merge(t);
            return;
        case Effect::Create:
            // Fields known from earlier messages stay, because creating an element that already
            // exists only changes the fields the message carries.
            presence = Presence::Present;
            merge(t);
            return;
        case Effect::Replace:
            presence = Presence::Present;
            forget();
            merge(t);
            return;
        }
    }

    void forget()
    {
        fields.clear();
        pointsFromStart = false;
        points.clear();
    }

    void merge(const Change &t)
    {
        for (const auto &[name, value] : t.fields)
            fields.insert_or_assign(name, value);
        // A start discards the points gathered so far. Appends without a known start build up only
        // the tail of the list, as the points before them are unknown.
        if (t.points == Points::Start) {
            pointsFromStart = true;
            points = t.coords;
        } else if (t.points == Points::Append) {
            points.insert(points.end(), t.coords.begin(), t.coords.end());
        }
    }

    // Tells whether the held element, or null for none, could be the outcome of the messages
    // applied so far. Only a contradiction gives false; what is not known is passed over.
    bool agreesWith(Shelf shelf, const Message *held) const
    {
        if (presence == Presence::Absent)
            return !held;
        // Nothing held fits an unknown presence, since updates to an element that never existed
        // leave no trace. It contradicts a known creation.
        if (!held)
            return presence == Presence::Unknown;
        const auto *descriptor = held->GetDescriptor();
        for (const auto &[name, value] : fields) {
            const FieldDescriptor *f = descriptor->FindFieldByName(name);
            // A field the list does not carry tells nothing.
            if (!f || f->is_repeated() || f->cpp_type() != value.type)
                continue;
            if (ZelElementChanges::read(*held, f) != value)
                return false;
        }
        if (shelf != Shelf::Strokes || (!pointsFromStart && points.empty()))
            return true;
        const auto &have = static_cast<const TrailHistory *>(held)->coordinates();
        // A known start demands the exact length, a tail only that the list is long enough. This
        // check also keeps the subtraction below within the list.
        if (pointsFromStart ? have.size() != qsizetype(points.size())
                            : have.size() < qsizetype(points.size()))
            return false;
        // Matches from the end: 4 known floats against a list of 10 are compared with its last 4.
        return std::equal(
            points.begin(), points.end(), have.end() - qsizetype(points.size()), samePoints);
    }
};

} // namespace

struct ZelHistoryCheck::Shelved
{
    // A shelf is absent until its list arrived.
    std::array<std::optional<Kept>, kShelves> lists;
    Wanted wanted;
};

ZelHistoryCheck::ZelHistoryCheck()
    : m_shelves(std::make_unique<Shelved>())
{
}

ZelHistoryCheck::~ZelHistoryCheck() = default;

// Clearing first keeps lists of an earlier connection from being matched against these frames.
void ZelHistoryCheck::expect(const std::deque<ZelRecentWrites::Entry> &frames)
{
    clear();
    for (const ZelRecentWrites::Entry &entry : frames) {
        for (const Change &t : ZelElementChanges::ofFrame(entry.frame).changes) {
            m_wanted.set(size_t(t.shelf));
            m_shelves->wanted[size_t(t.shelf)].insert(t.id);
        }
    }
}

void ZelHistoryCheck::clear()
{
    m_wanted.reset();
    m_shelves = std::make_unique<Shelved>();
}

void ZelHistoryCheck::historyReceived(quint16 module, quint16 type, QByteArrayView payload)
{
    const std::optional<Shelf> shelf = ZelElementChanges::shelfOfList(module, type);
    if (!shelf || !m_wanted.test(size_t(*shelf)))
        return;
    // A second list for the same shelf replaces the first, and one that fails to parse leaves the
    // shelf without a list.
    m_shelves->lists[size_t(*shelf)] = keepList(*shelf, payload, m_shelves->wanted[size_t(*shelf)]);
}

QList<qsizetype> ZelHistoryCheck::missing(const std::deque<ZelRecentWrites::Entry> &frames) const
{
    // The maps below hold pointers to the changes in here, so it is filled completely first and
    // not altered afterwards.
    std::vector<ZelElementChanges> decoded;
    decoded.reserve(frames.size());
    for (const ZelRecentWrites::Entry &entry : frames)
        decoded.push_back(ZelElementChanges::ofFrame(entry.frame));

    // Every element's messages in the order written, each with its frame.
    struct Element
    {
        std::vector<const Change *> touches;
        qsizetype arrived = 0; // how many of them the room is taken to have
    };
    std::map<std::pair<Shelf, QString>, Element> elements;
    for (const ZelElementChanges &d : decoded) {
        for (const Change &t : d.changes)
            elements[{t.shelf, t.id}].touches.push_back(&t);
    }
    for (auto &[key, element] : elements) {
        const std::optional<Kept> &list = m_shelves->lists[size_t(key.first)];
        // Without a list, or for an id that was not expected and so not kept, a lookup that finds
        // nothing would prove nothing.
        if (!list || !m_shelves->wanted[size_t(key.first)].contains(key.second)) {
            element.arrived = qsizetype(element.touches.size()); // cannot tell: as before
            continue;
        }
        const auto held = list->constFind(key.second);
        const Message *message = held == list->cend() ? nullptr : held->get();
        Predicted predicted;
        // Runs through all messages without stopping at the first match or mismatch, so the
        // largest agreeing count stays. If x is set to 1, 2 and 3 and the room holds 2, only the
        // second step agrees: two have arrived and the third is missing. If no step agrees, the
        // count stays 0.
        for (qsizetype i = 0; i < qsizetype(element.touches.size()); ++i) {
            predicted.apply(*element.touches[size_t(i)]);
            if (predicted.agreesWith(key.first, message))
                element.arrived = i + 1;
        }
    }

    QList<qsizetype> out;
    // Keyed by address, because equal changes, even within one batch, are separate touches with
    // places of their own.
    QHash<const Change *, qsizetype> positions; // a touch's place among its element's
    for (const auto &[key, element] : elements) {
        for (qsizetype i = 0; i < qsizetype(element.touches.size()); ++i)
            positions.insert(element.touches[size_t(i)], i);
    }
    for (qsizetype f = 0; f < qsizetype(decoded.size()); ++f) {
        const ZelElementChanges &d = decoded[size_t(f)];
        // The test for no changes is needed, as the check below is true for an empty range and
        // would report the frame as missing.
        if (!d.settlesAll || d.changes.empty())
            continue;
        const bool lacking = std::all_of(d.changes.begin(), d.changes.end(), [&](const Change &t) {
            // Positions start at 0 while arrived is a count: with 2 arrived, positions 0 and 1 are
            // in the room and position 2 is lacking.
            return positions.value(&t) >= elements.at({t.shelf, t.id}).arrived;
        });
        if (lacking)
            out.append(f);
    }
    return out;
}
