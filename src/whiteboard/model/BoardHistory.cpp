/*
 * Files history lists from protobuf messages into LocalNotesDB and works out the main board's
 * scroll position. The store functions share one template, which finds the two keys for an
 * element's canvas id, converts the element to a note, has it sanitized and passes it to the
 * database call for its kind. An element without keys or refused by the sanitizer is skipped and
 * the rest go on.
 */
#include "whiteboard/model/BoardHistory.h"

#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/CanvasSanitizer.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <algorithm>
#include <cmath>

using namespace ProtoMsg;

namespace {
template<typename Element, typename Note, typename Convert, typename Add>
void store(const google::protobuf::RepeatedPtrField<Element> &all, BoardHistory::Range range,
    Convert convert, Add add)
{
    // A negative end means the whole list, and one past the end is cut: of 30 elements, 20 to 50
    // and 20 to -1 both give 20 to 29.
    const int end = range.to < 0 ? all.size() : std::min(range.to, all.size());
    // A history lists most elements under a few canvases: their keys are
    // worked out once for each run of one canvas id.
    const std::string *lastCid = nullptr;
    std::optional<std::pair<QString, QString>> keys;
    for (int i = std::max(range.from, 0); i < end; ++i) {
        const Element &item = all.Get(i);
        // Missing keys are remembered as well, so a run of elements on such a canvas is skipped
        // without another lookup. The pointer stays valid because the list is not changed during
        // the loop.
        if (!lastCid || item.cid() != *lastCid) {
            keys = CanvasRules::historyKeys(QString::fromStdString(item.cid()));
            lastCid = &item.cid();
        }
        if (!keys)
            continue;
        auto note = std::make_shared<Note>();
        convert(item, *note);
        // Works on the new note, not on the list's element, and has to come before add so that a
        // refused note is not stored.
        if (!CanvasSanitizer::sanitize(*note))
            continue;
        add(note, keys->first, keys->second);
    }
}

// The conversion for kinds whose history lists already hold the note's own type.
template<typename M> void same(const M &from, M &to)
{
    to = from;
}
} // namespace

namespace BoardHistory {

void storeTrails(const TrailHistoryList &list, Range range)
{
    auto &db = LocalNotesDB::shared();
    // Trails and pen notes are different messages, so the fields are copied one by one; a field
    // not named here keeps its default in the note.
    store<TrailHistory, CanvasPen>(
        list.trailhistorys(), range,
        [](const TrailHistory &h, CanvasPen &p) {
            p.set_cid(h.cid());
            p.set_lid(h.lid());
            p.set_x(h.x());
            p.set_y(h.y());
            *p.mutable_coordinates() = h.coordinates();
            p.set_weight(h.weight());
            p.set_color(h.color());
            p.set_z(h.z());
        },
        [&](auto note, const QString &b, const QString &c) { db.addPenNote(note, b, c); });
}

void storeTexts(const TextHistoryList &list, Range range)
{
    auto &db = LocalNotesDB::shared();
    store<TextHistory, CanvasText>(
        list.texthistorys(), range,
        [](const TextHistory &h, CanvasText &t) {
            t.set_cid(h.cid());
            t.set_lid(h.lid());
            t.set_content(h.content());
            // The size is taken as the history gives it; nothing is measured here.
            t.set_width(h.width());
            t.set_height(h.height());
            t.set_x(h.x());
            t.set_y(h.y());
            t.set_weight(h.weight());
            t.set_color(h.color());
            t.set_z(h.z());
        },
        [&](auto note, const QString &b, const QString &c) { db.addTextNote(note, b, c); });
}

void storeRects(const CanvasRectHistoryList &list, Range range)
{
    auto &db = LocalNotesDB::shared();
    store<CanvasRect, CanvasRect>(list.canvasrectlist(), range, same<CanvasRect>,
        [&](auto note, const QString &b, const QString &c) { db.addRectNote(note, b, c); });
}

void storeEllipses(const CanvasEllipseHistoryList &list, Range range)
{
    auto &db = LocalNotesDB::shared();
    store<CanvasEllipse, CanvasEllipse>(list.canvasellipselist(), range, same<CanvasEllipse>,
        [&](auto note, const QString &b, const QString &c) { db.addEllipseNote(note, b, c); });
}

void storeImages(const ImageHistoryList &list, Range range)
{
    auto &db = LocalNotesDB::shared();
    store<CanvasImage, CanvasImage>(list.images(), range, same<CanvasImage>,
        [&](auto note, const QString &b, const QString &c) { db.addImageNote(note, b, c); });
}

std::optional<float> mainBoardScrollY(const CanvasScrollHistoryList &list)
{
    for (const CanvasScroll &scroll : list.canvasscrollhistorylist()) {
        if (QString::fromStdString(scroll.cid()) == CanvasRules::kMainBoardCid) {
            // The first entry for the main board decides: if its y is not finite, later entries
            // are not tried.
            if (!std::isfinite(scroll.y()))
                return std::nullopt;
            return scroll.y();
        }
    }
    return std::nullopt;
}

double scrollTarget(double yPercent, double canvasWidth, double contentHeight, double visibleHeight)
{
    double target = std::max(0.0, CanvasRules::toPoints(yPercent, canvasWidth));
    // The furthest scroll that still fills the view: content of 2000 with 800 visible stops a
    // target of 1500 at 1200.
    const double range = contentHeight - visibleHeight;
    if (target > range)
        target = range;
    // Content shorter than the view makes the range negative, 500 against 800 giving -300, and
    // this brings the target back to the top.
    return std::max(0.0, target);
}

} // namespace BoardHistory
