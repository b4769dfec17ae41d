#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <google/protobuf/descriptor.h>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace google::protobuf {
class Message;
}
namespace ProtoMsg {
class SubjectControl;
}

// What one room message changes of the room's elements, as the room's
// history files them: strokes, texts, shapes and pictures by canvas and
// element id, scroll positions, documents, decks, lectures and homework by
// canvas, question pages by canvas and page, windows by window id, cameras
// and devices by member, and the room-wide permission, channel, class mode
// and settings once each. A batch changes several elements.
class ZelElementChanges
{
public:
    // The shelves of the room's history, one per list.
    enum class Shelf : quint8 {
        Strokes,
        Texts,
        Rects,
        Ellipses,
        Images,
        Scrolls,
        Subjects,
        Coursewares,
        Documents,
        Ppts,
        Homeworks,
        Cameras,
        Devices,
        Windows,
        Permission,
        Channel,
        ClassMode,
        Settings,
        Count
    };

    // A field's value as it travels: floats by their bits, so that what the
    // history gives back compares equal to what was sent.
    struct Value
    {
        google::protobuf::FieldDescriptor::CppType type;
        std::variant<std::string, quint64, qint64, bool> v;
        bool operator==(const Value &) const = default;
    };
    // Plain fields by name: the history files an element under the names
    // its live messages use.
    using Fields = std::map<std::string, Value>;

    // How a message changes its element, as the room files it.
    enum class Effect {
        Create, // made if missing, then the message's fields
        Replace, // made afresh from the message alone
        Update, // the message's fields, if the element exists
        Remove,
        Unknown, // changed in a way the history cannot tell (the server answers it)
    };
    // A stroke's point list: started afresh, or added to.
    enum class Points { None, Start, Append };

    struct Change
    {
        Shelf shelf;
        QString id;
        Effect effect;
        Fields fields = {};
        Points points = Points::None;
        std::vector<float> coords = {};
    };

    // Of a message as written to the server (module, type, payload), or of a
    // whole frame. A payload that does not decode changes nothing.
    static ZelElementChanges of(quint16 module, quint16 type, QByteArrayView payload);
    static ZelElementChanges ofFrame(const QByteArray &frame);
    // Whether the history can settle a message of this kind at all.
    static bool settles(quint16 module, quint16 type);
    // The shelf a history frame (module 3, or the window history under
    // module 5) fills; none for a frame that files no elements.
    static std::optional<Shelf> shelfOfList(quint16 module, quint16 type);

    // Element ids as the shelves key them.
    static QString elementId(const std::string &cid, const std::string &lid);
    static QString ownId(const std::string &id);
    static QString subjectId(const ProtoMsg::SubjectControl &subject);
    // A plain field's value; none for a nested message.
    static std::optional<Value> read(
        const google::protobuf::Message &m, const google::protobuf::FieldDescriptor *f);

    std::vector<Change> changes;
    // The message may be written again: the history settles every change.
    bool settlesAll = false;
};
