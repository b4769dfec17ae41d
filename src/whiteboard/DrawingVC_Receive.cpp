// The canvas messages the router hands the controller.
#include "whiteboard/DrawingVC.h"

#include "app/shell/Global.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/CanvasSanitizer.h"
#include "whiteboard/model/LocalNotesDB.h"
#include "whiteboard/model/ReceivedNotes.h"

using namespace ProtoMsg;

namespace {
// Protobuf strings hold UTF-8, which is what fromStdString expects. Ids go through here before
// they are compared with the view's or used to find a note.
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The delivered message is only valid during the call: one checked copy.
template<typename M> std::shared_ptr<M> own(const M *msg)
{
    // A missing message and a refused one both come back null, so a handler has one test to make
    // before it reads a field.
    if (!msg)
        return nullptr;
    // Copied before it is checked: what passes is the very object the handlers go on with, and
    // being shared it can outlive this call.
    auto copy = std::make_shared<M>(*msg);
    if (!CanvasSanitizer::sanitize(*copy)) {
        consoleLog(QStringLiteral("dropped a canvas message with a number out of range: ")
            + QString::fromStdString(msg->GetTypeName()));
        return nullptr;
    }
    return copy;
}

// ShortDebugString puts the whole message on one line, so a call gives one log entry; text outside
// ASCII comes out as escapes.
void log(const char *prefix, const google::protobuf::Message &m)
{
    consoleLog(QString::fromUtf8(prefix) + QString::fromStdString(m.ShortDebugString()));
}
} // namespace

// True when the message is for the canvas now in the view. False as well when there is no view,
// which sends the message down the path for hidden canvases; a true answer means m_drawView is
// set.
template<typename M> bool DrawingVC::shown(const M &msg) const
{
    return m_drawView && q(msg.cid()) == m_drawView->cid;
}

// The base id under which a hidden canvas's notes are filed, worked out from the message's cid and
// the base in use: the view's, or the controller's drawCid while there is no view.
QString DrawingVC::baseCidOf(const std::string &cid) const
{
    return CanvasRules::updateBaseCid(q(cid), m_drawView ? m_drawView->baseCid : drawCid);
}

// The pattern of most handlers below: take a checked copy, drop the message if there is none, then
// file it in the notes when its canvas is not shown or hand it to the view when it is.
void DrawingVC::receivePenDownMsg(ZelRoomSocket &, const CanvasPenDown *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::penDown(*m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyPenDown(*m);
}

void DrawingVC::receivePenDrawMsg(ZelRoomSocket &, const CanvasPenDraw *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        // Filing points takes the shared pen weight too, read at the moment the message comes in.
        ReceivedNotes::penDraw(*m, baseCidOf(m->cid()), q(m->cid()), Global::shared().weight);
        return;
    }
    drawView()->applyPenDraw(*m);
}

void DrawingVC::receivePenDoneMsg(ZelRoomSocket &, const CanvasPenDone *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    // Asked anew for each message of a stroke: if the page changes between down and done, the
    // earlier part went one way and the rest goes the other.
    if (!shown(*m)) {
        ReceivedNotes::penDone(*m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyPenDone(*m);
}

void DrawingVC::receivePenDeleteMsg(ZelRoomSocket &, const CanvasPenDeleted *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        // The kind is set by the handler, not read from the message, and goes to the store beside
        // the three ids.
        LocalNotesDB::shared().removeNote(
            q(m->lid()), baseCidOf(m->cid()), q(m->cid()), NoteKind::pen);
        return;
    }
    drawView()->applyPenDeleted(*m);
}

// Shared by pen strokes, rectangles and ellipses. x and y say where the object is to stand, not
// how far it goes, so the same message applied twice leaves it in the same place.
template<typename M> void DrawingVC::applyElementMoved(const M &msg, NoteKind kind)
{
    if (!shown(msg)) {
        LocalNotesDB::shared().applyChange(
            q(msg.lid()), baseCidOf(msg.cid()), q(msg.cid()), kind, msg);
        return;
    }
    DrawingView *view = drawView();
    // The store is told first, and whether or not the view has the layer, so that a repaint from
    // the notes finds the new place.
    LocalNotesDB::shared().applyChange(q(msg.lid()), view->baseCid, view->cid, kind, msg);
    // A lid the view does not know moves nothing and leaves drawedMaxY alone. y is measured
    // against the width, as x is, so toPoints is given the width and not the height.
    if (view->moveLayerTo(q(msg.lid()), msg.x(), msg.y()))
        view->raiseDrawedMaxY(CanvasRules::toPoints(msg.y(), view->width()));
}

void DrawingVC::receivePenMoveMsg(ZelRoomSocket &, const CanvasPenMoved *msg)
{
    if (auto m = own(msg))
        applyElementMoved(*m, NoteKind::pen);
}

// The sizes a shape passes through while it is drawn. Each sample brings the whole rectangle, so a
// lost one is made good by the next; a sample whose lid has no layer yet is dropped.
template<typename M> void DrawingVC::applyShapeDraw(const M &msg)
{
    if (!shown(msg))
        return; // samples change neither a canvas not shown nor the store
    DrawingView *view = drawView();
    if (auto layer = view->drawLayerArr.first(q(msg.lid()))) {
        view->setLayerShapeRect(*layer, QRectF(msg.x(), msg.y(), msg.w(), msg.h()));
        view->raiseDrawedMaxY(CanvasRules::toPoints(msg.y(), view->width()));
    }
}

void DrawingVC::receiveRectDown(ZelRoomSocket &, const CanvasRect *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        // The shared copy itself goes on, not a reference as with pen strokes, so whoever takes it
        // can hold it after this handler returns.
        ReceivedNotes::rectDown(m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyRectDown(m);
}

void DrawingVC::receiveRectDraw(ZelRoomSocket &, const CanvasRect *msg)
{
    if (auto m = own(msg))
        applyShapeDraw(*m);
}

void DrawingVC::receiveRectDone(ZelRoomSocket &, const CanvasRect *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::rectDone(m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyRectDone(m);
}

void DrawingVC::receiveRectDelete(ZelRoomSocket &, const CanvasRect *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        LocalNotesDB::shared().removeNote(
            q(m->lid()), baseCidOf(m->cid()), q(m->cid()), NoteKind::rect);
        return;
    }
    drawView()->applyRectDeleted(*m);
}

void DrawingVC::receiveRectMove(ZelRoomSocket &, const CanvasRect *msg)
{
    if (auto m = own(msg))
        applyElementMoved(*m, NoteKind::rect);
}

// Ellipses go step for step as rectangles do; a change to one set of handlers belongs in the other
// as well.
void DrawingVC::receiveEllipseDown(ZelRoomSocket &, const CanvasEllipse *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::ellipseDown(m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyEllipseDown(m);
}

void DrawingVC::receiveEllipseDraw(ZelRoomSocket &, const CanvasEllipse *msg)
{
    if (auto m = own(msg))
        applyShapeDraw(*m);
}

void DrawingVC::receiveEllipseDone(ZelRoomSocket &, const CanvasEllipse *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::ellipseDone(m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyEllipseDone(m);
}

void DrawingVC::receiveEllipseDelete(ZelRoomSocket &, const CanvasEllipse *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        LocalNotesDB::shared().removeNote(
            q(m->lid()), baseCidOf(m->cid()), q(m->cid()), NoteKind::ellipse);
        return;
    }
    drawView()->applyEllipseDeleted(*m);
}

void DrawingVC::receiveEllipseMove(ZelRoomSocket &, const CanvasEllipse *msg)
{
    if (auto m = own(msg))
        applyElementMoved(*m, NoteKind::ellipse);
}

void DrawingVC::receiveAddTextMsg(ZelRoomSocket &, const CanvasTextAdded *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    // Logged before the canvas is looked at, so the texts of hidden pages leave a line too.
    log("文本添加msg:", *m);
    if (!shown(*m)) {
        // Another page's text: filed for when that page shows.
        auto note = std::make_shared<CanvasText>();
        // Carried over field by field, since the note is a CanvasText and the message is not. The
        // words are not among the fields; a finished text is filed through textDone.
        note->set_x(m->x());
        note->set_y(m->y());
        note->set_weight(m->weight());
        note->set_cid(m->cid());
        note->set_lid(m->lid());
        note->set_z(m->z());
        note->set_color(m->color());
        LocalNotesDB::shared().addTextNote(note, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyTextAdded(*m);
}

void DrawingVC::receiveEditingTextMsg(ZelRoomSocket &, const CanvasTextChanged *msg)
{
    auto m = own(msg);
    // The null test must stay first: shown reads the message.
    if (!m || !shown(*m))
        return; // another page's typing shows once that text is finished
    drawView()->applyTextEditing(*m);
}

void DrawingVC::receiveFinishEditTextMsg(ZelRoomSocket &, const CanvasTextDone *msg)
{
    if (auto m = own(msg))
        applyTextFinished(*m);
}

// Works on the message as given, with no copy or check of its own: callers hand in one that has
// passed own, as receiveFinishEditTextMsg does.
void DrawingVC::applyTextFinished(const CanvasTextDone &msg)
{
    log("文本编辑完成msg:", msg);
    if (!shown(msg)) {
        ReceivedNotes::textDone(msg, baseCidOf(msg.cid()), q(msg.cid()));
        return;
    }
    drawView()->applyTextMessage(msg);
}

void DrawingVC::receiveDeleteTextMsg(ZelRoomSocket &, const CanvasTextDeleted *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    log("文本删除msg:", *m);
    if (!shown(*m)) {
        LocalNotesDB::shared().removeNote(
            q(m->lid()), baseCidOf(m->cid()), q(m->cid()), NoteKind::text);
        return;
    }
    drawView()->applyTextDeleted(*m);
}

void DrawingVC::receiveMoveTextMsg(ZelRoomSocket &, const CanvasTextMoved *msg)
{
    if (auto m = own(msg))
        applyTextMoved(*m);
}

void DrawingVC::applyTextMoved(const CanvasTextMoved &msg)
{
    log("文本移动msg:", msg);
    if (!shown(msg)) {
        LocalNotesDB::shared().applyChange(
            q(msg.lid()), baseCidOf(msg.cid()), q(msg.cid()), NoteKind::text, msg);
        return;
    }
    DrawingView *view = drawView();
    LocalNotesDB::shared().applyChange(q(msg.lid()), view->baseCid, view->cid, NoteKind::text, msg);
    // A text is placed by its origin, where applyElementMoved places a layer by its selection
    // frame, so the two must not be merged without care for that.
    if (auto text = view->textLayerArr.first(q(msg.lid())))
        view->moveTextTo(*text, msg.x(), msg.y());
}

// Adding, resizing and moving end in the same call. Each message brings the full frame and depth,
// so the first to arrive for a lid makes the picture and later ones adjust it.
void DrawingVC::receiveImageAdd(ZelRoomSocket &, const CanvasImage *msg)
{
    if (auto m = own(msg))
        applyImageMessage(m);
}

void DrawingVC::receiveImageResize(ZelRoomSocket &, const CanvasImage *msg)
{
    if (auto m = own(msg))
        applyImageMessage(m);
}

void DrawingVC::receiveImageMove(ZelRoomSocket &, const CanvasImage *msg)
{
    if (auto m = own(msg))
        applyImageMessage(m);
}

void DrawingVC::receiveImageDelete(ZelRoomSocket &, const CanvasImage *msg)
{
    if (auto m = own(msg))
        applyImageDeleted(*m);
}

void DrawingVC::applyImageMessage(std::shared_ptr<CanvasImage> msg)
{
    if (!msg)
        return;
    if (!shown(*msg)) {
        ReceivedNotes::image(msg, baseCidOf(msg->cid()), q(msg->cid()));
        return;
    }
    DrawingView *view = drawView();
    const QString lid = q(msg->lid());
    const QRectF frame(msg->x(), msg->y(), msg->w(), msg->h());
    // More than one picture can be listed under a lid; all of them take the new depth and frame.
    const auto pictures = view->localImgArr.all(lid);
    for (const auto &picture : pictures) {
        // Its depth first: the tiles place it by the depth it has when told.
        picture->zPosition = double(msg->z());
        view->setPictureFrame(*picture, frame);
    }
    // A picture is made just for a lid the view does not have, so a message sent twice gives no
    // double. The address is used here alone: a picture already there keeps its image.
    if (pictures.empty())
        view->addPicture(lid, q(msg->url()), frame, double(msg->z()));
    // Filed for the shown canvas too, so the notes hold the newest frame when the canvas is next
    // painted from them.
    ReceivedNotes::image(msg, view->baseCid, view->cid);
}

void DrawingVC::applyImageDeleted(const CanvasImage &msg)
{
    // The note goes with the picture, or a repaint would bring it back.
    if (!shown(msg)) {
        LocalNotesDB::shared().removeNote(
            q(msg.lid()), baseCidOf(msg.cid()), q(msg.cid()), NoteKind::image);
        return;
    }
    DrawingView *view = drawView();
    view->removePictures(q(msg.lid()));
    LocalNotesDB::shared().removeNote(q(msg.lid()), view->baseCid, view->cid, NoteKind::image);
}

void DrawingVC::receiveCanvasScrollMsg(ZelRoomSocket &, const CanvasScroll *msg)
{
    // The copy lives as long as this statement, so the bare pointer is good for the call and no
    // longer.
    if (auto m = own(msg); m && shown(*m))
        applyCanvasScroll(m.get());
}

void DrawingVC::receiveCanvasLaserBeginMsg(ZelRoomSocket &, const CanvasLaserBegin *msg)
{
    auto m = own(msg);
    // Begin and move reach the view as the same call with the same values, so it cannot tell them
    // apart. For another canvas both are dropped, and nothing is filed.
    if (m && shown(*m))
        drawView()->applyLaser(q(m->uid()), q(m->cid()), m->x(), m->y());
}

void DrawingVC::receiveCanvasLaserMoveMsg(ZelRoomSocket &, const CanvasLaserMove *msg)
{
    auto m = own(msg);
    if (m && shown(*m))
        drawView()->applyLaser(q(m->uid()), q(m->cid()), m->x(), m->y());
}

void DrawingVC::receiveCanvasLaserEndMsg(ZelRoomSocket &, const CanvasLaserEnd *msg)
{
    // The canvas is not asked about here, unlike for begin and move: the marker may date from a
    // page since left and has to go all the same.
    if (auto m = own(msg))
        hideRemoteLaser(*m);
}

void DrawingVC::hideRemoteLaser(const CanvasLaserEnd &msg)
{
    auto &markers = RoomUIGargetManager::shared().oldLazerViewList;
    // A uid without a marker gives a null pointer, so an end with nothing to hide does nothing.
    // The marker is hidden but stays listed. The cast relies on the list holding widgets.
    if (QObject *laser = markers.value(q(msg.uid())).data())
        static_cast<QWidget *>(laser)->hide();
}

void DrawingVC::receiveAmountMoved(ZelRoomSocket &, const CanvasMsgAmountMoved *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    // One message stands for a number of objects, which are filed or applied together, under the
    // one cid it carries.
    if (!shown(*m)) {
        ReceivedNotes::amountMoved(*m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyAmountMoved(*m);
}

void DrawingVC::receiveAmountDeleted(ZelRoomSocket &, const CanvasMsgAmountDeleted *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::amountDeleted(*m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyAmountDeleted(*m);
}

void DrawingVC::receiveAmountCopyed(ZelRoomSocket &, const CanvasMsgAmountCopyed *msg)
{
    auto m = own(msg);
    if (!m)
        return;
    if (!shown(*m)) {
        ReceivedNotes::amountCopied(*m, baseCidOf(m->cid()), q(m->cid()));
        return;
    }
    drawView()->applyAmountCopied(*m);
}

void DrawingVC::receiveMouseTrackMsg(ZelRoomSocket &, const CanvasMouseTrack *msg)
{
    auto m = own(msg);
    // A track for another canvas is dropped rather than filed.
    if (m && shown(*m))
        drawView()->applyMouseTrack(*m);
}
