/*
 * Checks received canvas messages in place and pulls their coordinates into range. The public
 * overloads share templates by message shape: position for a bare x and y, box when a size comes
 * with it, stroke for a point list, text for the text messages. A value is tested for being finite
 * before it is clamped, because clamping cannot bring NaN into range. A false result can leave the
 * message partly changed, so the caller must discard it.
 */
#include "whiteboard/model/CanvasSanitizer.h"

#include "whiteboard/model/CanvasRules.h"

#include <cmath>

using namespace ProtoMsg;
using CanvasRules::clampPosition;

namespace {
bool finite(float v)
{
    return std::isfinite(v);
}

template<typename... F> bool allFinite(F... values)
{
    return (finite(values) && ...);
}

// Sizes span at most the whole range of positions.
float clampSize(float v)
{
    // The span is 6000 - (-1000) = 7000, so a width of -9000 becomes -7000: negative sizes keep
    // their sign.
    const float span = CanvasRules::kMaxPosition - CanvasRules::kMinPosition;
    return std::clamp(v, -span, span);
}

// Whole pairs only, at most kMaxPoints of them, each clamped.
bool points(google::protobuf::RepeatedField<float> &values)
{
    // The list is tested before it is cut, so a NaN in the part to be cut still rejects the
    // message.
    for (float v : values) {
        if (!finite(v))
            return false;
    }
    // Seven values become six; 20003 become 20002 here and 20000 at the limit, which is even and
    // so splits no pair.
    int n = values.size() - values.size() % 2;
    n = std::min(n, CanvasRules::kMaxPoints * 2);
    if (n < values.size())
        values.Truncate(n);
    for (float &v : values)
        v = clampPosition(v);
    return true;
}

template<typename M> bool position(M &m)
{
    if (!allFinite(m.x(), m.y()))
        return false;
    // A coordinate the message leaves unset stays unset instead of becoming an explicit 0.
    if (m.has_x())
        m.set_x(clampPosition(m.x()));
    if (m.has_y())
        m.set_y(clampPosition(m.y()));
    return true;
}

template<typename M> bool box(M &m)
{
    // The sizes are tested before position writes anything, so a rejected box is left unchanged.
    if (!allFinite(m.w(), m.h()) || !position(m))
        return false;
    if (m.has_w())
        m.set_w(clampSize(m.w()));
    if (m.has_h())
        m.set_h(clampSize(m.h()));
    return true;
}

template<typename M> bool stroke(M &m)
{
    return finite(m.weight()) && position(m) && points(*m.mutable_coordinates());
}

template<typename Batch> bool elements(Batch &m)
{
    // Of 620 elements, the 120 from index 500 on are deleted.
    if (m.singlemsg_size() > CanvasRules::kMaxBatchElements)
        m.mutable_singlemsg()->DeleteSubrange(
            CanvasRules::kMaxBatchElements, m.singlemsg_size() - CanvasRules::kMaxBatchElements);
    return true;
}
} // namespace

namespace CanvasSanitizer {

bool sanitize(CanvasPenDown &m)
{
    return finite(m.weight()) && position(m);
}

bool sanitize(CanvasPenDraw &m)
{
    return points(*m.mutable_coordinate());
}

bool sanitize(CanvasPenDone &m)
{
    return position(m);
}

bool sanitize(CanvasPenMoved &m)
{
    return position(m);
}

bool sanitize(CanvasPen &m)
{
    return stroke(m);
}

bool sanitize(TrailHistory &m)
{
    return stroke(m);
}

bool sanitize(CanvasRect &m)
{
    return finite(m.weight()) && box(m);
}

bool sanitize(CanvasEllipse &m)
{
    return finite(m.weight()) && box(m);
}

bool sanitize(CanvasImage &m)
{
    return box(m);
}

// Width, height and weight must be finite but keep their values; x and y are clamped.
template<typename T> static bool text(T &m)
{
    return allFinite(m.width(), m.height(), m.weight()) && position(m);
}

bool sanitize(CanvasText &m)
{
    return text(m);
}

bool sanitize(TextHistory &m)
{
    return text(m);
}

bool sanitize(CanvasTextAdded &m)
{
    return text(m);
}

bool sanitize(CanvasTextChanged &m)
{
    return allFinite(m.width(), m.height());
}

bool sanitize(CanvasTextDone &m)
{
    return text(m);
}

bool sanitize(CanvasTextMoved &m)
{
    return position(m);
}

bool sanitize(CanvasScroll &m)
{
    return position(m);
}

bool sanitize(CanvasLaserBegin &m)
{
    return position(m);
}

bool sanitize(CanvasLaserMove &m)
{
    return position(m);
}

bool sanitize(CanvasMouseTrack &m)
{
    return position(m);
}

bool sanitize(CanvasMsgAmountMoved &m)
{
    // Cutting first bounds the walk below. One bad number among the elements kept drops the whole
    // batch.
    elements(m);
    for (GeneralCanvasMsg &e : *m.mutable_singlemsg()) {
        if (!position(e))
            return false;
    }
    return true;
}

bool sanitize(CanvasMsgAmountDeleted &m)
{
    return elements(m);
}

bool sanitize(CanvasMsgAmountCopyed &m)
{
    elements(m);
    for (GeneralTrailMsg &e : *m.mutable_singlemsg()) {
        // Starts true so that an element without content passes unchanged.
        bool ok = true;
        switch (e.content_case()) {
        case GeneralTrailMsg::kTrailMsg:
            ok = sanitize(*e.mutable_trailmsg());
            break;
        case GeneralTrailMsg::kTextMsg:
            ok = sanitize(*e.mutable_textmsg());
            break;
        case GeneralTrailMsg::kRectMsg:
            ok = sanitize(*e.mutable_rectmsg());
            break;
        case GeneralTrailMsg::kEllipseMsg:
            ok = sanitize(*e.mutable_ellipsemsg());
            break;
        case GeneralTrailMsg::kImageMsg:
            ok = sanitize(*e.mutable_imagemsg());
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace CanvasSanitizer
