/*
 * Turns classroom actions into outgoing frames by passing a protobuf message to sendMsg together
 * with a module and a type. Most senders only fix that pair, while the login and reconnect senders
 * also build their message from the caller's data and the stored credentials. The pair has to
 * agree with the tables in ZelSocketMsgDispatch, because a receiver picks the message class to
 * decode from these numbers. A message sent under the wrong type would be parsed as another class
 * or ignored.
 */
#include "signalling/ZelRoomSocket.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "signalling/SignallingModules.h"

#include <google/protobuf/text_format.h>

// The messages the classroom sends, each with its (module, type).

using namespace ProtoMsg;
using namespace SignallingModules;

namespace {
// Counted in QString characters before the conversion to UTF-8: a token of 70 characters is sent
// as its first 64, one of 40 is sent whole.
constexpr int kTokenLimit = 64;
} // namespace

// Builds the login from three sources: the info map for the user and class, the stored credentials
// for the token, and the preferences for the channel type.
void ZelRoomSocket::sendLoginUserInfo(const QVariantMap &info)
{
    MemLoginRequest login;
    // Absent entries stay unset; the server sees exactly what was given.
    if (info.contains(QStringLiteral("userId")))
        login.set_uid(info.value(QStringLiteral("userId")).toString().toStdString());
    if (info.contains(QStringLiteral("userName")))
        login.set_memname(info.value(QStringLiteral("userName")).toString().toStdString());
    // Without a stored token the field stays unset and the login is still sent.
    if (const std::optional<QString> token = StoredCredentials::token())
        login.set_token(token->left(kTokenLimit).toStdString());
    // Set without a contains check: a missing userType, or one that is not a number, converts to
    // 0.
    login.set_memtype(info.value(QStringLiteral("userType")).toInt());
    if (info.contains(QStringLiteral("classId")))
        login.set_classid(info.value(QStringLiteral("classId")).toString().toStdString());
    // The preference is a plain switch between two channel types, so one of them is set in every
    // login.
    login.set_type(Preferences::shared().boolForKey(PrefKeys::channelKey) ? CHANNEL_TYPE_TRTC
                                                                          : CHANNEL_TYPE_AGORA);
    // The request goes out under MEMBER_RESPONSE, the type whose incoming frames the dispatcher
    // decodes as MemberResponse. The number is shared by both directions; the message class
    // differs.
    sendMsg(login, kMember, MEMBER_RESPONSE);
}

// Takes the generic base class, so the compiler does not check which message is passed. The caller
// must choose one that fits MEMBER_LOGOUT.
void ZelRoomSocket::sendUserLogout(const google::protobuf::MessageLite &msg)
{
    sendMsg(msg, kMember, MEMBER_LOGOUT);
}

// Takes the user id from the info map, unlike the variant below, which takes it from the stored
// credentials. Either id is left unset when the map lacks it, but the action is set even when
// empty.
void ZelRoomSocket::sendMemberReconnectWithInfo(const QString &action, const QVariantMap &info)
{
    MemberReconnect reconnect;
    if (info.contains(QStringLiteral("userId")))
        reconnect.set_uid(info.value(QStringLiteral("userId")).toString().toStdString());
    if (info.contains(QStringLiteral("classId")))
        reconnect.set_classid(info.value(QStringLiteral("classId")).toString().toStdString());
    reconnect.set_action(action.toStdString());
    sendMsg(reconnect, kMember, MEMBER_RECONNECT);
}

// For callers that know only the class: the user id comes from the stored credentials and stays
// unset if none is stored. The class id is set as given, even when empty.
void ZelRoomSocket::sendMemberReconnectWithClassId(const QString &action, const QString &classId)
{
    MemberReconnect reconnect;
    if (const std::optional<QString> userId = StoredCredentials::userId())
        reconnect.set_uid(userId->toStdString());
    reconnect.set_classid(classId.toStdString());
    reconnect.set_action(action.toStdString());
    sendMsg(reconnect, kMember, MEMBER_RECONNECT);
}

void ZelRoomSocket::sendRttControl(const ClassroomRTTControl &msg)
{
    sendMsg(msg, kLive, CLASSROOM_RTT_CONTROL);
}

void ZelRoomSocket::sendSelectedMsg(const CanvasElementSelected &msg)
{
    sendMsg(msg, kLive, ELEMENT_SELECTED);
}
void ZelRoomSocket::sendDeletedMsg(const CanvasElementDeleted &msg)
{
    sendMsg(msg, kLive, ELEMENT_DELETED);
}
void ZelRoomSocket::sendMoveMsg(const CanvasElementMoved &msg)
{
    sendMsg(msg, kLive, ELEMENT_MOVED);
}
void ZelRoomSocket::sendPenDownMsg(const CanvasPenDown &msg)
{
    sendMsg(msg, kLive, PEN_DOWN);
}
void ZelRoomSocket::sendPenDrawMsg(const CanvasPenDraw &msg)
{
    sendMsg(msg, kLive, PEN_DRAW);
}
void ZelRoomSocket::sendPenDoneMsg(const CanvasPenDone &msg)
{
    sendMsg(msg, kLive, PEN_DONE);
}
void ZelRoomSocket::sendPenDeletedMsg(const CanvasPenDeleted &msg)
{
    sendMsg(msg, kLive, PEN_DELETED);
}
void ZelRoomSocket::sendPenMovedMsg(const CanvasPenMoved &msg)
{
    sendMsg(msg, kLive, PEN_MOVED);
}
// The caller supplies the type because down, draw, done, delete and move share the CanvasRect
// class. It must be one of the RECT_ types; the value is passed on unchecked, and another type
// would make receivers decode the bytes as a different class.
void ZelRoomSocket::sendRectMsg(const CanvasRect &msg, qint32 type)
{
    sendMsg(msg, kLive, type);
}
// Works like sendRectMsg, with the ELLIPSE_ types: ELLIPSE_DOWN starts a shape at the receiver and
// ELLIPSE_DONE ends it.
void ZelRoomSocket::sendEllipseMsg(const CanvasEllipse &msg, qint32 type)
{
    sendMsg(msg, kLive, type);
}
void ZelRoomSocket::sendTextAddContentMsg(const CanvasTextAdded &msg)
{
    sendMsg(msg, kLive, TEXT_ADDED);
}
// Sends the same pair as sendTextAddContentMsg, so receivers cannot tell the two calls apart. The
// editing and the finishing senders below come in equal pairs too.
void ZelRoomSocket::sendAddTextMsg(const CanvasTextAdded &msg)
{
    sendMsg(msg, kLive, TEXT_ADDED);
}
void ZelRoomSocket::sendTextEditingMsg(const CanvasTextChanged &msg)
{
    sendMsg(msg, kLive, TEXT_CHANGED);
}
void ZelRoomSocket::sendEditingTextMsg(const CanvasTextChanged &msg)
{
    sendMsg(msg, kLive, TEXT_CHANGED);
}
void ZelRoomSocket::sendTextContentMsg(const CanvasTextDone &msg)
{
    sendMsg(msg, kLive, TEXT_DONE);
}
void ZelRoomSocket::sendFinishEditTextMsg(const CanvasTextDone &msg)
{
    sendMsg(msg, kLive, TEXT_DONE);
}
void ZelRoomSocket::sendTextContentDeleteMsg(const CanvasTextDeleted &msg)
{
    sendMsg(msg, kLive, TEXT_DELETED);
}
void ZelRoomSocket::sendTextMovedMsg(const CanvasTextMoved &msg)
{
    sendMsg(msg, kLive, TEXT_MOVED);
}
void ZelRoomSocket::sendImageAddMsg(const CanvasImage &msg)
{
    sendMsg(msg, kLive, IMAGE_ADDED);
}
void ZelRoomSocket::sendImageResizeMsg(const CanvasImage &msg)
{
    sendMsg(msg, kLive, IMAGE_RESIZED);
}
void ZelRoomSocket::sendImageDeleteMsg(const CanvasImage &msg)
{
    sendMsg(msg, kLive, IMAGE_DELETED);
}
void ZelRoomSocket::sendImageMoveMsg(const CanvasImage &msg)
{
    sendMsg(msg, kLive, IMAGE_MOVED);
}
void ZelRoomSocket::sendCanvasScrollMsg(const CanvasScroll &msg)
{
    sendMsg(msg, kLive, CANVAS_SCROLL);
}
// Laser messages use kTransient instead of kLive. The dispatcher reads both modules with the same
// table, so the choice does not change which callback is reached.
void ZelRoomSocket::sendLaserBeginMsg(const CanvasLaserBegin &msg)
{
    sendMsg(msg, kTransient, LASER_BEGIN);
}
void ZelRoomSocket::sendLaserMoveMsg(const CanvasLaserMove &msg)
{
    sendMsg(msg, kTransient, LASER_MOVE);
}
void ZelRoomSocket::sendLaserEndMsg(const CanvasLaserEnd &msg)
{
    sendMsg(msg, kTransient, LASER_END);
}
// The three amount messages are routed by their cid on arrival, so that field must name the
// intended canvas.
void ZelRoomSocket::sendAmountMovedMsg(const CanvasMsgAmountMoved &msg)
{
    sendMsg(msg, kLive, GENERAL_MSG_AMOUNT_MOVE);
}
void ZelRoomSocket::sendAmountDeletedMsg(const CanvasMsgAmountDeleted &msg)
{
    sendMsg(msg, kLive, GENERAL_MSG_AMOUNT_DELETE);
}
void ZelRoomSocket::sendAmountCopyMsg(const CanvasMsgAmountCopyed &msg)
{
    sendMsg(msg, kLive, GENERAL_MSG_AMOUNT_COPY);
}
void ZelRoomSocket::sendMouseTrackMsg(const CanvasMouseTrack &msg)
{
    sendMsg(msg, kTransient, MOUSE_TRACK_CONTROL);
}

void ZelRoomSocket::sendCameraControlMsg(const CameraControl &msg)
{
    sendMsg(msg, kLive, CAMERA_CONTROL);
}
void ZelRoomSocket::sendHomeworkMsg(const HomeworkControl &msg)
{
    sendMsg(msg, kLive, HOMEWORK_CONTROL);
}
// Subject and courseware controls are sent under their V2 types only, while the dispatcher still
// accepts the earlier types on arrival.
void ZelRoomSocket::sendSubjectControlMsg(const SubjectControl &msg)
{
    sendMsg(msg, kLive, SUBJECT_CONTROL_V2);
}
void ZelRoomSocket::sendCoursewareControlMsg(const CoursewareControl &msg)
{
    sendMsg(msg, kLive, COURSEWARE_CONTROL_V2);
}
void ZelRoomSocket::sendShowEmoticon(const ShowEmoticon &msg)
{
    sendMsg(msg, kTransient, SHOW_EMOTICON);
}
// A receiving dispatcher does not pass the live message on; the room learns permissions through
// the history table's PERMISSION_CONTROL_HISTORY.
void ZelRoomSocket::sendPermissionControl(const PermissionControl &msg)
{
    sendMsg(msg, kLive, PERMISSION_CONTROL);
}
void ZelRoomSocket::sendRewardMsg(const ClassroomRewardControl &msg)
{
    sendMsg(msg, kLive, CLASSROOM_REWARD_CONTROL);
}
void ZelRoomSocket::sendTimerMsg(const CDTimerControls &msg)
{
    sendMsg(msg, kTransient, CDTIMER_CONTROL);
}
void ZelRoomSocket::sendSwitchChannelCotrol(const SwitchChannel &msg)
{
    sendMsg(msg, kLive, SWITCH_CHANNEL);
}
void ZelRoomSocket::sendClassModeControl(const ClassModeControl &msg)
{
    sendMsg(msg, kLive, CLASS_MODE_CONTROL);
}
void ZelRoomSocket::sendMediaControl(const MediaControl &msg)
{
    sendMsg(msg, kLive, MEDIA_CONTROL);
}
void ZelRoomSocket::sendDocumentControlMsg(const DocumentControl &msg)
{
    sendMsg(msg, kLive, DOCUMENT_V2_CONTROL);
}
void ZelRoomSocket::sendPPTControlMsg(const PptControl &msg)
{
    sendMsg(msg, kLive, PPT_CONTROL);
}
void ZelRoomSocket::sendPPTControlStepPageMsg(const PptControlPageStep &msg)
{
    sendMsg(msg, kLive, PPT_CONTROL_PAGE_STEP);
}

// Logs the whole message as text before sending it, so the log line appears whatever sendMsg then
// does.
void ZelRoomSocket::sendWindowControl(const WindowControl &msg)
{
    // One line, titles readable (not octal escapes); consoleLog masks secrets.
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.SetUseUtf8StringEscaping(true);
    std::string text;
    printer.PrintToString(msg, &text);
    // Single-line output can end in a space, which trimmed() removes.
    consoleLog(QStringLiteral("发送窗口消息%1").arg(QString::fromStdString(text).trimmed()));
    sendMsg(msg, kWindow, WINDOW_CONTROL);
}

void ZelRoomSocket::sendClassSettingsControl(const ClassroomSettings &msg)
{
    sendMsg(msg, kLive, CLASSROOM_SETTINGS_CHANGED);
}
void ZelRoomSocket::sendOperationMsg(const OperationMessage &msg)
{
    sendMsg(msg, kLive, OPERATION);
}
void ZelRoomSocket::sendDeviceChangedMsg(const DevicesProps &msg)
{
    sendMsg(msg, kLive, DEVICES_CHANGED);
}
void ZelRoomSocket::sendLearningMaterialMsg(const LearningMaterialsFileDirectory &msg)
{
    sendMsg(msg, kLive, LEARNING_MATERIALS_DIRECTORY);
}
void ZelRoomSocket::sendMicConnectMsg(const MicConnection &msg)
{
    sendMsg(msg, kLive, MIC_CONNECTION_CONTROL);
}
// The same type is accepted in the history table, so receivers handle a live list and a replayed
// one through one callback.
void ZelRoomSocket::sendMicConnectListMsg(const MicConnectionList &msg)
{
    sendMsg(msg, kLive, MIC_CONNECTION_LIST);
}
void ZelRoomSocket::sendArrangementMsg(const ArrangementImportControl &msg)
{
    sendMsg(msg, kLive, ARRANGEMENT_IMPORT_CONTROL);
}
void ZelRoomSocket::sendWebViewCtrlMsg(const WebViewControl &msg)
{
    sendMsg(msg, kLive, WEB_VIEW_CONTROL);
}
// CLASS_REST frames are also logged with their module number when they arrive.
void ZelRoomSocket::sendClassRestCtrlMsg(const ClassRestControl &msg)
{
    sendMsg(msg, kLive, CLASS_REST);
}
