/*
 * Declares the callbacks through which decoded classroom frames and connection events reach the
 * application, as virtual functions with empty bodies that an implementer overrides selectively.
 * ZelSocketMsgDispatch picks a callback from a frame's module and type and calls it through a
 * pointer to member, so the override in the derived class runs. Room callbacks go to the delegate
 * registered as the room, canvas callbacks to the one found from the message's cid. The token in
 * m_lifetime tells the dispatcher whether a registered delegate still exists, without giving it
 * ownership.
 */
#pragma once

#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QtGlobal>
#include <memory>

class ZelRoomSocket;

// What the classroom connection delivers. Two kinds of object implement it:
// the room delegate (the open classroom), which gets member, history and
// control messages, and canvas delegates (one per canvas), which get the
// canvas messages addressed to their canvas id. Every operation is optional
// (the default does nothing) and every call arrives on the main thread, in
// the order the frames arrived.
//
// The message pointer is null when the payload was not a valid encoding
// ("an absent message"); handlers must accept that. A message lacking
// required fields is still delivered, with those fields unset. The message
// is only valid during the call.
//
// A delegate may be destroyed at any time on the main thread: deliveries
// that are still queued for it are then dropped.
class ZelRoomSocketDelegate
{
public:
    // Gives the object a fresh token. The char inside has no meaning; only its lifetime counts,
    // and the dispatcher takes a reference to it when the delegate is registered.
    ZelRoomSocketDelegate();
    // The token is a base-class member, so it is released only after the derived destructor has
    // finished. Destroying delegates on the main thread keeps that interval from overlapping a
    // delivery, which runs on the same thread.
    virtual ~ZelRoomSocketDelegate();
    // A copy would share m_lifetime, and the token would then survive the first of the two objects
    // to die, so a dead delegate would still look alive to the registry.
    ZelRoomSocketDelegate(const ZelRoomSocketDelegate &) = delete;
    ZelRoomSocketDelegate &operator=(const ZelRoomSocketDelegate &) = delete;

    // Main thread.
    virtual void receiveSelectedMsg(ZelRoomSocket &, const ProtoMsg::CanvasElementSelected *) { }
    virtual void receiveMoveMsg(ZelRoomSocket &, const ProtoMsg::CanvasElementMoved *) { }
    virtual void receiveDeletedMsg(ZelRoomSocket &, const ProtoMsg::CanvasElementDeleted *) { }
    // The dispatcher must read the cid to find the canvas, so it drops an undecodable pen message
    // instead of passing null. The same holds for the other callbacks it routes by canvas: text,
    // shapes, images, scroll, laser, mouse track and the amount messages.
    virtual void receivePenDownMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDown *) { }
    virtual void receivePenDrawMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDraw *) { }
    virtual void receivePenDoneMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDone *) { }
    virtual void receivePenDeleteMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDeleted *) { }
    virtual void receivePenMoveMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenMoved *) { }
    virtual void receiveAddTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextAdded *) { }
    virtual void receiveEditingTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextChanged *) { }
    virtual void receiveFinishEditTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextDone *) { }
    virtual void receiveDeleteTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextDeleted *) { }
    virtual void receiveMoveTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextMoved *) { }
    // Goes to the room, not to a canvas, and serves both COURSEWARE_CONTROL and
    // COURSEWARE_CONTROL_V2, which are decoded as the same message class.
    virtual void receiveCoursewareControlMsg(ZelRoomSocket &, const ProtoMsg::CoursewareControl *)
    {
    }
    virtual void receiveCanvasScrollMsg(ZelRoomSocket &, const ProtoMsg::CanvasScroll *) { }
    // Connection events are not tied to the delegate that was registered when they were queued.
    // They go to whichever room delegate is registered at delivery time, unless the dispatcher was
    // reset in between.
    virtual void socketDidDisconnect(ZelRoomSocket &) { }
    virtual void socketDidConnect(ZelRoomSocket &) { }
    // The code is the number given to socketErrorMsg, carried through the queue unchanged.
    virtual void receiveErrorCode(ZelRoomSocket &, qint32 code) { }
    virtual void receiveReconnect(ZelRoomSocket &, const ProtoMsg::MemberReconnect *) { }
    virtual void receiveMemberOnlineStatusResponse(
        ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusResponse *)
    {
    }
    virtual void receiveMemberOnlineListChanged(
        ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusListResponse *)
    {
    }
    virtual void receiveMemberResponse(ZelRoomSocket &, const ProtoMsg::MemberResponse *) { }
    // Carries no message, because the payload is not decoded. The dispatcher accepts this event
    // from the member module as well as from the modules that use the live table.
    virtual void socketMemberLogout(ZelRoomSocket &) { }
    virtual void socketMemberKickOut(ZelRoomSocket &) { }
    // The history callbacks go to the room, even where the list holds canvas content: the
    // dispatcher does not split a list by canvas, so the room delegate has to do that itself.
    virtual void trailHistoryList(ZelRoomSocket &, const ProtoMsg::TrailHistoryList *) { }
    virtual void textHistoryList(ZelRoomSocket &, const ProtoMsg::TextHistoryList *) { }
    virtual void subjectHistoryList(ZelRoomSocket &, const ProtoMsg::SubjectPageDataHistoryList *)
    {
    }
    virtual void coursewareHistoryList(
        ZelRoomSocket &, const ProtoMsg::CoursewareControlHistoryList *)
    {
    }
    virtual void canvasScrollHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasScrollHistoryList *)
    {
    }
    virtual void documentHistoryList(ZelRoomSocket &, const ProtoMsg::DocumentHistoryList *) { }
    virtual void pptHistoryList(ZelRoomSocket &, const ProtoMsg::PptHistoryList *) { }
    // Unlike its neighbours this receives a single PermissionControl, not a list of them.
    virtual void permissionHistoryList(ZelRoomSocket &, const ProtoMsg::PermissionControl *) { }
    virtual void ellipseHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasEllipseHistoryList *) { }
    virtual void rectHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasRectHistoryList *) { }
    virtual void cameraControlHistoryList(
        ZelRoomSocket &, const ProtoMsg::CameraControlHistoryList *)
    {
    }
    virtual void imageHistoryList(ZelRoomSocket &, const ProtoMsg::ImageHistoryList *) { }
    virtual void homeworkHistoryList(ZelRoomSocket &, const ProtoMsg::HomeworkHistoryList *) { }
    virtual void rewardHistoryList(ZelRoomSocket &, const ProtoMsg::ClassroomRewardHistoryList *) {
    }
    // Can be reached from the history module and from the window module, which both hand
    // WINDOW_HISTORY to the same table.
    virtual void windowControlList(ZelRoomSocket &, const ProtoMsg::WindowHistory *) { }
    virtual void channelControlList(ZelRoomSocket &, const ProtoMsg::SwitchChannelHistory *) { }
    virtual void classModeControlList(ZelRoomSocket &, const ProtoMsg::ClassModeControlHistory *) {
    }
    virtual void devicePropsHisMsg(ZelRoomSocket &, const ProtoMsg::DevicesPropsHistory *) { }
    virtual void receiveCanvasLaserBeginMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserBegin *) { }
    virtual void receiveCanvasLaserMoveMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserMove *) { }
    virtual void receiveCanvasLaserEndMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserEnd *) { }
    virtual void receiveMediaControlMsg(ZelRoomSocket &, const ProtoMsg::MediaControl *) { }
    // SUBJECT_CONTROL and SUBJECT_CONTROL_V2 both end here, and the handler is not told which of
    // the two arrived.
    virtual void receiveSubjectControl(ZelRoomSocket &, const ProtoMsg::SubjectControl *) { }
    // Serves DOCUMENT_CONTROL and DOCUMENT_V2_CONTROL alike.
    virtual void receiveDocumentControlMsg(ZelRoomSocket &, const ProtoMsg::DocumentControl *) { }
    virtual void receivePPTControlMsg(ZelRoomSocket &, const ProtoMsg::PptControl *) { }
    // Never delivered: the live permission control reaches nobody.
    virtual void receivePermissionControlMsg(ZelRoomSocket &, const ProtoMsg::PermissionControl *)
    {
    }
    virtual void receiveEmotionMsg(ZelRoomSocket &, const ProtoMsg::ShowEmoticon *) { }
    // The ellipse callbacks share one message class, as do the rectangle and the image callbacks.
    // The step (down, draw, done, move, delete) is known from the frame type only, so the choice
    // of callback is what tells the handler.
    virtual void receiveEllipseDown(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) { }
    virtual void receiveEllipseDone(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) { }
    virtual void receiveEllipseDraw(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) { }
    virtual void receiveEllipseMove(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) { }
    virtual void receiveEllipseDelete(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) { }
    virtual void receiveRectDown(ZelRoomSocket &, const ProtoMsg::CanvasRect *) { }
    virtual void receiveRectDone(ZelRoomSocket &, const ProtoMsg::CanvasRect *) { }
    virtual void receiveRectDraw(ZelRoomSocket &, const ProtoMsg::CanvasRect *) { }
    virtual void receiveRectMove(ZelRoomSocket &, const ProtoMsg::CanvasRect *) { }
    virtual void receiveRectDelete(ZelRoomSocket &, const ProtoMsg::CanvasRect *) { }
    virtual void receiveCameraControl(ZelRoomSocket &, const ProtoMsg::CameraControl *) { }
    virtual void receiveImageAdd(ZelRoomSocket &, const ProtoMsg::CanvasImage *) { }
    virtual void receiveImageMove(ZelRoomSocket &, const ProtoMsg::CanvasImage *) { }
    virtual void receiveImageResize(ZelRoomSocket &, const ProtoMsg::CanvasImage *) { }
    virtual void receiveImageDelete(ZelRoomSocket &, const ProtoMsg::CanvasImage *) { }
    virtual void receiveHomework(ZelRoomSocket &, const ProtoMsg::HomeworkControl *) { }
    virtual void receiveReward(ZelRoomSocket &, const ProtoMsg::ClassroomRewardControl *) { }
    virtual void receiveTimer(ZelRoomSocket &, const ProtoMsg::CDTimerControls *) { }
    virtual void receiveRTT(ZelRoomSocket &, const ProtoMsg::ClassroomRTTControl *) { }
    virtual void receiveAmountMoved(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountMoved *) { }
    virtual void receiveAmountDeleted(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountDeleted *) { }
    virtual void receiveAmountCopyed(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountCopyed *) { }
    virtual void receiveWindowControl(ZelRoomSocket &, const ProtoMsg::WindowControl *) { }
    virtual void receiveSwitchChannel(ZelRoomSocket &, const ProtoMsg::SwitchChannel *) { }
    virtual void receiveClassModeControl(ZelRoomSocket &, const ProtoMsg::ClassModeControl *) { }
    virtual void receiveMessageNoticeControl(ZelRoomSocket &, const ProtoMsg::MessageNotice *) { }
    // Called for settings from the history module as well as for live changes, with nothing to
    // tell the two apart.
    virtual void receiveClassroomSettingChanged(
        ZelRoomSocket &, const ProtoMsg::ClassroomSettings *)
    {
    }
    virtual void receiveMouseTrackMsg(ZelRoomSocket &, const ProtoMsg::CanvasMouseTrack *) { }
    virtual void receiveOperationMsg(ZelRoomSocket &, const ProtoMsg::OperationMessage *) { }
    virtual void receiveDevicePropsMsg(ZelRoomSocket &, const ProtoMsg::DevicesProps *) { }
    virtual void receiveMicConnection(ZelRoomSocket &, const ProtoMsg::MicConnection *) { }
    // Like the classroom settings, this list can come from the history table or from the live one.
    virtual void receiveMicConnectList(ZelRoomSocket &, const ProtoMsg::MicConnectionList *) { }
    virtual void receiveArrangeMentCtrl(ZelRoomSocket &, const ProtoMsg::ArrangementImportControl *)
    {
    }
    virtual void receiveLearningMaterialCtrl(
        ZelRoomSocket &, const ProtoMsg::LearningMaterialsFileDirectory *)
    {
    }
    virtual void receiveWebViewCtrl(ZelRoomSocket &, const ProtoMsg::WebViewControl *) { }
    // CLASS_REST is accepted from the member module and from the live table, so one handler covers
    // both routes.
    virtual void receiveClassRestCtrl(ZelRoomSocket &, const ProtoMsg::ClassRestControl *) { }

private:
    // The dispatcher needs m_lifetime to build its registry entries; nobody else should be able to
    // extend the token's life.
    friend class ZelSocketMsgDispatch;
    // Expires with the delegate; queued deliveries hold only a weak reference.
    std::shared_ptr<char> m_lifetime;
};
