// What the room tells the teacher without being asked: the class break and
// the students' notices.
#include "classroom/LiveRoomVC.h"

#include "app/helpers/ColorHelper.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/model/LiveRoomClassRestManager.h"
#include "core/Log.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LiveRoomTopAlertView.h"
#include "panels/OperationTips.h"
#include "settings/devices/LiveSettingView.h"

#include <QCursor>
#include <google/protobuf/unknown_field_set.h>

namespace {

QString describe(const google::protobuf::Message &msg)
{
    return QString::fromStdString(msg.ShortDebugString());
}

// A value of an enum this build does not know is kept aside as an unknown
// field and reads as the default: tell the two apart.
bool carriesUnknownValue(const google::protobuf::Message &msg, int fieldNumber)
{
    // An unknown field keeps the number it was sent with, so finding the enum's own number here
    // means that a value did arrive but was not recognised.
    const google::protobuf::UnknownFieldSet &unknown = msg.GetReflection()->GetUnknownFields(msg);
    for (int i = 0; i < unknown.field_count(); ++i)
        if (unknown.field(i).number() == fieldNumber)
            return true;
    return false;
}

} // namespace

// Made on first use and owned by this object. Callers get a plain pointer which they must not
// delete.
LiveRoomUIManager *LiveRoomVC::uiManager()
{
    if (!m_uiManager)
        m_uiManager = std::make_unique<LiveRoomUIManager>(view(), this);
    return m_uiManager.get();
}

// Follows the class break through its stages. The force flag is taken first, so a message without
// a type can still change it, and a reminder in the same message already sees the new value.
void LiveRoomVC::receiveClassRestCtrl(ZelRoomSocket &, const ProtoMsg::ClassRestControl *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("classRestControl:") + describe(*msg));
    LiveRoomClassRestManager &rest = LiveRoomClassRestManager::shared();
    if (msg->has_isforcerest())
        rest.forceToRest = msg->isforcerest();
    if (!msg->has_type())
        return;
    // Milliseconds until the break ends: an end at 1000000 with the clock at 940000 leaves 60000.
    // A missing end time reads as 0 and so gives a negative rest, which starts no countdown below.
    const qint64 remaining = msg->restendtime() - rest.nowMs();
    switch (msg->type()) {
    case ProtoMsg::REST_REMIND: {
        // A reminder is known by its end time together with the force flag. The same pair again
        // does not bring the tip back, but a changed end time, or a break that has become forced,
        // does.
        const std::pair<qint64, bool> reminder(msg->restendtime(), rest.forceToRest);
        // Without an end time there is nothing to recognise the reminder by: it is shown each time
        // and not remembered.
        const bool shown = msg->has_restendtime() && rest.reminded == reminder;
        if (msg->has_restendtime())
            rest.reminded = reminder;
        if (!shown)
            uiManager()->timeBreakTipView()->show();
        // Stands outside the test above, so a repeated reminder of a forced break still sets the
        // countdown to the time now left.
        if (rest.forceToRest && remaining >= 1)
            uiManager()->showCountdown(remaining);
        break;
    }
    // The tip goes away even when no time is left for a countdown, since the break it announced
    // has begun.
    case ProtoMsg::NOW_REST:
        rest.isRestNow = true;
        if (remaining > 0)
            uiManager()->showCountdown(remaining);
        uiManager()->timeBreakTipView()->hide();
        break;
    case ProtoMsg::DELAY_REST:
        break;
    case ProtoMsg::REST_NOTICE:
        OperationTips::shared().showTip(msg->has_noticecontent()
                ? QString::fromStdString(msg->noticecontent())
                : QStringLiteral("学生正在进入课间休息......"),
            view());
        break;
    // Takes down both things a break may have put up, the countdown and the reminder tip,
    // whichever of them is showing.
    case ProtoMsg::REST_END: {
        rest.isRestNow = false;
        OperationTips::shared().showTip(QStringLiteral("课间休息结束"), view());
        LiveRoomRestingView *resting = uiManager()->restingView();
        resting->number = 0;
        resting->stop();
        uiManager()->timeBreakTipView()->hide();
        break;
    }
    }
}

void LiveRoomVC::receiveMessageNoticeControl(ZelRoomSocket &, const ProtoMsg::MessageNotice *msg)
{
    // An empty notice list stops here, because the first entry is read next. Further entries are
    // not looked at.
    if (!msg || msg->noticeinfos_size() == 0)
        return;
    const ProtoMsg::MessageNoticeInfo &info = msg->noticeinfos(0);
    QString text;
    // A type this build does not know could read as the background one. Without the second test
    // such a notice would show the background text instead of its own message.
    const bool switchedToBackground = info.type() == ProtoMsg::MESSAGE_NOTICE_TYPE_SWITCH_BACKGROUND
        && !carriesUnknownValue(info, ProtoMsg::MessageNoticeInfo::kTypeFieldNumber);
    if (switchedToBackground) {
        consoleLog(QStringLiteral("学生已将Taliro学生切换至后台运行"));
        text = QStringLiteral("学生退出课堂！\n退出原因：学生已将Taliro学生切换至后台运行");
    } else {
        text = QString::fromStdString(info.message());
    }
    topAlertV()->showTips(
        text, ColorHelper::fromHexStringWithHex(QStringLiteral("#FFFEFE")), 12, 2);
}

void LiveRoomVC::receiveClassroomSettingChanged(
    ZelRoomSocket &, const ProtoMsg::ClassroomSettings *msg)
{
    if (!msg)
        return;
    consoleLog(QStringLiteral("receiveClassroomSettingChanged msg:"));
    consoleLog(QString::fromStdString(msg->ShortDebugString()));
    auto &layout = LiveRoomVLayoutManager::shared();
    // Judged by the side the cameras take, not by the last message's type:
    // a classroom entered since took its side from its own settings.
    const CameraViewDockPosition side = layout.parkPosition;
    // Read before the settings are applied, so that it is where the pointer stood when the layout
    // moved from under it.
    const QPoint pointer = QCursor::pos();
    // Fields the message leaves out are passed as absent, not as 0 or false, so that the layout
    // can tell "not mentioned" from a real value.
    layout.applyClassroomSettings(
        msg->has_cameraareatype() ? std::optional<qint32>(msg->cameraareatype()) : std::nullopt,
        msg->has_logopositiontype() ? std::optional<qint32>(msg->logopositiontype()) : std::nullopt,
        msg->has_cameraareashow() ? std::optional<bool>(msg->cameraareashow()) : std::nullopt);
    // Recorded only if the cameras really changed sides; a message that repeats the present side
    // leaves the earlier mark alone.
    if (layout.parkPosition != side)
        layout.layoutMovedUnderPointer = pointer;
    // The two have opposite senses: a message saying that the camera area is shown passes false to
    // the panel.
    if (msg->has_cameraareashow())
        liveSettingPanel()->selectCameraArea(!msg->cameraareashow());
    // Goes by the layout's state and not by the message, so it gives the right result also when
    // the message had no logo position. Deleted tiles read as null and are passed over.
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile)
            tile->setLogoHidden(layout.logoPosition == LogoLocation::logo_none);
}
