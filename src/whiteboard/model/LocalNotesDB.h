#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/model/NoteKind.h"
#include "whiteboard/model/NoteList.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace google::protobuf {
class Message;
}

// The drawing content of every canvas the teacher has seen in the current
// classroom, in memory: strokes, texts, rectangles, ellipses and pictures,
// each kept as the classroom message that describes it (the note), by
// [base canvas id][canvas id]. Notes are shared: a caller holding a note sees
// the store's changes to it. Emptied when the classroom is left.
//
// Every add puts the note in the place of a stored note with the same id
// (a reconnection replays the history, a page is repainted, a copy arrives
// twice: each element stays once). A stroke keeps the note stored first,
// which already holds the points gathered since.
//
// Main thread.
class LocalNotesDB
{
public:
    static LocalNotesDB &shared();

    template<typename M> using Canvases = QHash<QString, QHash<QString, NoteList<M>>>;

    const Canvases<ProtoMsg::CanvasPen> &penNotes() const { return m_penNotes; }
    const Canvases<ProtoMsg::CanvasText> &textNotes() const { return m_textNotes; }
    const Canvases<ProtoMsg::CanvasRect> &rectNotes() const { return m_rectNotes; }
    const Canvases<ProtoMsg::CanvasEllipse> &ellipseNotes() const { return m_ellipseNotes; }
    const Canvases<ProtoMsg::CanvasImage> &imageNotes() const { return m_imageNotes; }

    void addPenNote(
        std::shared_ptr<ProtoMsg::CanvasPen> note, const QString &baseCid, const QString &cid);
    void addTextNote(
        std::shared_ptr<ProtoMsg::CanvasText> note, const QString &baseCid, const QString &cid);
    void addRectNote(
        std::shared_ptr<ProtoMsg::CanvasRect> note, const QString &baseCid, const QString &cid);
    void addEllipseNote(
        std::shared_ptr<ProtoMsg::CanvasEllipse> note, const QString &baseCid, const QString &cid);
    void addImageNote(
        std::shared_ptr<ProtoMsg::CanvasImage> note, const QString &baseCid, const QString &cid);

    // Room for count strokes on one canvas, before a long list is filed (a
    // list filed again after a reconnection mostly replaces what is there).
    void reservePens(const QString &baseCid, const QString &cid, qsizetype count);

    void removeNotes(
        const QStringList &lids, const QString &baseCid, const QString &cid, NoteKind kind);
    void removeNote(const QString &lid, const QString &baseCid, const QString &cid, NoteKind kind);
    // Applies a classroom message to the note with that id (see the table in
    // the source); a pairing of kind and message class it does not know, or
    // an id not stored, changes nothing.
    void applyChange(const QString &lid, const QString &baseCid, const QString &cid, NoteKind kind,
        const google::protobuf::Message &message);
    void moveNote(const QString &lid, const QString &baseCid, const QString &cid, float x, float y,
        NoteKind kind);
    void clearAll();

    // A copy of one canvas's list (empty when there is none).
    template<typename M>
    std::vector<std::shared_ptr<M>> notes(const QString &baseCid, const QString &cid) const;
    // Whether the canvas has a list of that kind (it may be empty).
    bool hasList(NoteKind kind, const QString &baseCid, const QString &cid) const;
    // How many times a note has left the store: a holder of a copied list
    // need not look its notes up while this has not changed.
    quint64 removals() const { return m_removals; }
    // Whether a note of that kind and id is stored for the canvas.
    bool contains(
        NoteKind kind, const QString &lid, const QString &baseCid, const QString &cid) const;

private:
    LocalNotesDB() = default;

    template<typename M>
    static NoteList<M> &listFor(Canvases<M> &c, const QString &b, const QString &i)
    {
        return c[b][i];
    }
    template<typename M>
    static NoteList<M> *existing(Canvases<M> &c, const QString &b, const QString &i);
    // Runs f on the canvases of one kind (every kind's code is the same).
    template<typename F> decltype(auto) onKind(NoteKind kind, F &&f);
    template<typename F> decltype(auto) onKind(NoteKind kind, F &&f) const
    {
        return const_cast<LocalNotesDB *>(this)->onKind(kind, std::forward<F>(f));
    }

    Canvases<ProtoMsg::CanvasPen> m_penNotes;
    Canvases<ProtoMsg::CanvasText> m_textNotes;
    Canvases<ProtoMsg::CanvasRect> m_rectNotes;
    Canvases<ProtoMsg::CanvasEllipse> m_ellipseNotes;
    Canvases<ProtoMsg::CanvasImage> m_imageNotes;
    quint64 m_removals = 0;
};

template<typename M>
NoteList<M> *LocalNotesDB::existing(Canvases<M> &c, const QString &b, const QString &i)
{
    auto outer = c.find(b);
    if (outer == c.end())
        return nullptr;
    auto inner = outer->find(i);
    return inner == outer->end() ? nullptr : &*inner;
}

template<>
inline std::vector<std::shared_ptr<ProtoMsg::CanvasPen>> LocalNotesDB::notes<ProtoMsg::CanvasPen>(
    const QString &b, const QString &i) const
{
    auto *list = existing(const_cast<Canvases<ProtoMsg::CanvasPen> &>(m_penNotes), b, i);
    return list ? list->toVector() : std::vector<std::shared_ptr<ProtoMsg::CanvasPen>>();
}
template<>
inline std::vector<std::shared_ptr<ProtoMsg::CanvasText>> LocalNotesDB::notes<ProtoMsg::CanvasText>(
    const QString &b, const QString &i) const
{
    auto *list = existing(const_cast<Canvases<ProtoMsg::CanvasText> &>(m_textNotes), b, i);
    return list ? list->toVector() : std::vector<std::shared_ptr<ProtoMsg::CanvasText>>();
}
template<>
inline std::vector<std::shared_ptr<ProtoMsg::CanvasRect>> LocalNotesDB::notes<ProtoMsg::CanvasRect>(
    const QString &b, const QString &i) const
{
    auto *list = existing(const_cast<Canvases<ProtoMsg::CanvasRect> &>(m_rectNotes), b, i);
    return list ? list->toVector() : std::vector<std::shared_ptr<ProtoMsg::CanvasRect>>();
}
template<>
inline std::vector<std::shared_ptr<ProtoMsg::CanvasEllipse>>
LocalNotesDB::notes<ProtoMsg::CanvasEllipse>(const QString &b, const QString &i) const
{
    auto *list = existing(const_cast<Canvases<ProtoMsg::CanvasEllipse> &>(m_ellipseNotes), b, i);
    return list ? list->toVector() : std::vector<std::shared_ptr<ProtoMsg::CanvasEllipse>>();
}
template<>
inline std::vector<std::shared_ptr<ProtoMsg::CanvasImage>>
LocalNotesDB::notes<ProtoMsg::CanvasImage>(const QString &b, const QString &i) const
{
    auto *list = existing(const_cast<Canvases<ProtoMsg::CanvasImage> &>(m_imageNotes), b, i);
    return list ? list->toVector() : std::vector<std::shared_ptr<ProtoMsg::CanvasImage>>();
}
