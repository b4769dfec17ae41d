#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/model/NoteKind.h"

#include <QString>
#include <memory>
#include <optional>

// What a received canvas message changes in the notes store, apart from its
// drawing. The canvas showing the message's page calls these beside drawing
// it; a message for another page of the same document only goes here, filed
// under its own canvas id, and is drawn when that page is shown.
//
// base, cid: where the notes are filed. Main thread.
namespace ReceivedNotes {

void penDown(const ProtoMsg::CanvasPenDown &m, const QString &base, const QString &cid);
// A draw for a stroke not stored yet stores it with these points, the given
// pen weight and depth 0 (a re-sent stroke's draw travels before its down).
void penDraw(
    const ProtoMsg::CanvasPenDraw &m, const QString &base, const QString &cid, float localWeight);
void penDone(const ProtoMsg::CanvasPenDone &m, const QString &base, const QString &cid);
void rectDown(std::shared_ptr<ProtoMsg::CanvasRect> m, const QString &base, const QString &cid);
void ellipseDown(
    std::shared_ptr<ProtoMsg::CanvasEllipse> m, const QString &base, const QString &cid);
// A done stores the shape when its down never came.
void rectDone(std::shared_ptr<ProtoMsg::CanvasRect> m, const QString &base, const QString &cid);
void ellipseDone(
    std::shared_ptr<ProtoMsg::CanvasEllipse> m, const QString &base, const QString &cid);
void textDone(const ProtoMsg::CanvasTextDone &m, const QString &base, const QString &cid);
void image(std::shared_ptr<ProtoMsg::CanvasImage> m, const QString &base, const QString &cid);

// The kind stored under lid among strokes, rectangles and ellipses.
std::optional<NoteKind> strokeOrShapeKind(
    const QString &lid, const QString &base, const QString &cid);

// Batches for a page not shown: kinds follow what is stored.
void amountMoved(const ProtoMsg::CanvasMsgAmountMoved &m, const QString &base, const QString &cid);
void amountDeleted(
    const ProtoMsg::CanvasMsgAmountDeleted &m, const QString &base, const QString &cid);
void amountCopied(
    const ProtoMsg::CanvasMsgAmountCopyed &m, const QString &base, const QString &cid);

} // namespace ReceivedNotes
