#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

// What a received canvas message may carry before it is drawn or stored.
// Each function checks a copy the canvas owns: false when the message must
// be dropped (a number that is not finite); otherwise positions are clamped
// to the board's range, point lists are cut to whole pairs and at most
// CanvasRules::kMaxPoints points, batches to kMaxBatchElements elements.
namespace CanvasSanitizer {

bool sanitize(ProtoMsg::CanvasPenDown &m);
bool sanitize(ProtoMsg::CanvasPenDraw &m);
bool sanitize(ProtoMsg::CanvasPenDone &m);
bool sanitize(ProtoMsg::CanvasPenMoved &m);
bool sanitize(ProtoMsg::CanvasPen &m);
bool sanitize(ProtoMsg::TrailHistory &m);
bool sanitize(ProtoMsg::CanvasRect &m);
bool sanitize(ProtoMsg::CanvasEllipse &m);
bool sanitize(ProtoMsg::CanvasImage &m);
bool sanitize(ProtoMsg::CanvasText &m);
bool sanitize(ProtoMsg::TextHistory &m);
bool sanitize(ProtoMsg::CanvasTextAdded &m);
bool sanitize(ProtoMsg::CanvasTextChanged &m);
bool sanitize(ProtoMsg::CanvasTextDone &m);
bool sanitize(ProtoMsg::CanvasTextMoved &m);
bool sanitize(ProtoMsg::CanvasScroll &m);
bool sanitize(ProtoMsg::CanvasLaserBegin &m);
bool sanitize(ProtoMsg::CanvasLaserMove &m);
bool sanitize(ProtoMsg::CanvasMouseTrack &m);
bool sanitize(ProtoMsg::CanvasMsgAmountMoved &m);
bool sanitize(ProtoMsg::CanvasMsgAmountDeleted &m);
bool sanitize(ProtoMsg::CanvasMsgAmountCopyed &m);

// Messages that carry no number.
inline bool sanitize(ProtoMsg::CanvasPenDeleted &)
{
    return true;
}
inline bool sanitize(ProtoMsg::CanvasTextDeleted &)
{
    return true;
}
inline bool sanitize(ProtoMsg::CanvasLaserEnd &)
{
    return true;
}

} // namespace CanvasSanitizer
