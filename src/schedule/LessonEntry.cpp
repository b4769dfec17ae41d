/*
 * Takes a press on a lesson, a monitored classroom or the temporary classroom through to an open
 * classroom. enter and enterMonitored apply the single-classroom rule and request the room; the
 * reply goes to enterClassroom, which builds the entry data and checks the room number. That path
 * and openTemporary meet in openOnChannel, which branches on Global's channelKey, fetches a
 * signature or a token and hands over through ClassroomHandOver::open. The channel is read from
 * Global rather than passed along, so it has to be set before openOnChannel runs. Pages are held
 * as QPointer across requests, since one may be destroyed before its reply comes.
 */
#include "schedule/LessonEntry.h"

#include "api/HttpHandler.h"
#include "api/JsonForms.h"
#include "api/LessonChannel.h"
#include "app/controls/CloseButton.h"
#include "app/controls/CloudTopTabView.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/ClassroomScreen.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "core/Preferences.h"
#include "schedule/model/EntryRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace LessonEntry {

namespace {

// The replacement answer lives in a function-local static, empty until setAskForTesting fills it;
// while it is empty, singleClassroomRule shows the dialog.
Ask &askRef()
{
    static Ask a;
    return a;
}

int askWithDialog(QWidget *page)
{
    QMessageBox box(page);
    box.setText(QStringLiteral("课堂只能存在一个"));
    QPushButton *cannotSee
        = box.addButton(QStringLiteral("不能看到课室窗口"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("能看到"), QMessageBox::RejectRole);
    box.exec();
    // Only the first button gives 1000. Leaving the box any other way, by Escape for instance,
    // counts as 1001 and keeps the classroom.
    return box.clickedButton() == cannotSee ? 1000 : 1001;
}

// The loading layer goes first, whether or not a message follows. With a null page, as when the
// QPointer was cleared during a request, no tip is shown.
void notice(QWidget *page, const QString &text)
{
    DJLayerView::dismissFrom(page);
    if (page)
        DJTipHUD::showStatus(text, page, 2);
}

// Each step falls back to an empty map when the key is missing or holds something else, so callers
// need no checks of their own. For key "classRoomInfo" and {"classRoomInfo": {"data": {"pid": 7}}}
// the result is {"pid": 7}.
QVariantMap sectionData(const QVariantMap &data, const QString &key)
{
    return data.value(key).toMap().value(QStringLiteral("data")).toMap();
}

} // namespace

void setAskForTesting(Ask ask)
{
    askRef() = std::move(ask);
}

bool singleClassroomRule(QWidget *page)
{
    Global &g = Global::shared();
    if (!g.liveWindowCreated)
        return true;
    const int response = askRef() ? askRef()(page) : askWithDialog(page);
    if (response == 1000) {
        // The classroom closes through its own leave, so its media, socket
        // and registries are released, never by a bare window close.
        ClassroomHandOver::leave();
        // Cleared so that the next press passes the rule; this press still ends with false, and
        // the teacher has to press enter again.
        g.liveWindowCreated = false;
    } else {
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom)) {
            // showNormal brings a minimised window back; raise alone would leave it minimised.
            w->showNormal();
            w->raise();
        }
    }
    return false;
}

void measureBoard(QScreen *screen)
{
    if (!screen)
        return;
    const auto geometry = EntryRules::boardGeometry(QSizeF(screen->availableGeometry().size()));
    Global &g = Global::shared();
    // The icon width is optional: without one the earlier value in Global stays, while both spaces
    // are overwritten on each measurement.
    if (geometry.iconWidth)
        g.iconWidth = *geometry.iconWidth;
    g.topSpace = geometry.topSpace;
    g.leftCapSpace = geometry.leftCapSpace;
    ClassroomScreen::setBoardScreen(screen);
}

void applyBoardGeometry(const QWidget *page)
{
    measureBoard(ClassroomScreen::forNewWindow(page));
}

namespace {

// The room request of both entries, after the single-classroom rule.
void requestRoom(QWidget *page, const std::optional<QString> &arrangementId, bool studyHub,
    std::function<void(QPointer<QWidget>, const QVariantMap &)> done)
{
    applyBoardGeometry(page);
    Global::shared().isTempClass = false;
    Global::shared().isStudyHubRoom = studyHub;
    DJLayerView::showStatus(QStringLiteral("正在进入房间..."), page);
    QPointer<QWidget> weak(page);
    // Lives until requestRoom returns, so it covers the sending of the request and not the wait
    // for the reply.
    const HttpRequest::LoadingScope loading(page);
    // done runs even when the page has gone meanwhile; it then gets a null pointer, so whatever it
    // calls must cope with that.
    HttpRequest::shared().enterClassroom(
        arrangementId, [weak, done](const QVariant &data) { done(weak, data.toMap()); },
        [weak](const QVariant &text) {
            // Only a non-empty string is shown as the failure's own text; a null or a value of
            // another type gives the fixed message.
            const QString shown = text.typeId() == QMetaType::QString && !text.toString().isEmpty()
                ? text.toString()
                : QStringLiteral("获取roomid失败，请重试");
            notice(weak, shown);
        });
}

} // namespace

void enter(QWidget *page, const ScheduleDetailmodelPtr &lesson, bool studyHub)
{
    // The null test comes first, so a missing lesson ends the press without the question about an
    // open classroom, and tableId is not read through null.
    if (!lesson || !singleClassroomRule(page))
        return;
    requestRoom(
        page, lesson->tableId, studyHub, [lesson](QPointer<QWidget> weak, const QVariantMap &data) {
            enterClassroom(weak, data, lesson);
        });
}

void enterMonitored(QWidget *page, const QString &classroomId)
{
    if (!singleClassroomRule(page))
        return;
    requestRoom(page, classroomId, false, [](QPointer<QWidget> weak, const QVariantMap &data) {
        // The reply names the lesson: its teacher's user code, its kind of
        // room, and the previous lesson the classroom is given.
        ScheduleDetailmodelPtr lesson;
        // Without arrangementInfo the lesson stays null, and enterClassroom then passes on no
        // teacher id.
        if (data.contains(QStringLiteral("arrangementInfo")))
            lesson = ScheduleDetailmodel::fromJson(
                QJsonObject::fromVariantMap(sectionData(data, QStringLiteral("arrangementInfo"))));
        // requestRoom set this to false because the kind of room was not known yet; the reply
        // settles it before the hand-over. It stays false without a lesson or without its
        // isSelfStudy.
        Global::shared().isStudyHubRoom = lesson && lesson->isSelfStudy.value_or(false);
        enterClassroom(weak, data, lesson);
    });
}

void enterClassroom(QWidget *page, const QVariantMap &data, const ScheduleDetailmodelPtr &lesson)
{
    DJLayerView::dismissFrom(page);
    ClassroomEntryData entry;
    entry.data = data;
    entry.lesson = lesson;
    if (data.contains(QStringLiteral("arrangementInfo")))
        entry.arrangementInfoModel = ScheduleDetailmodel::fromJson(
            QJsonObject::fromVariantMap(sectionData(data, QStringLiteral("arrangementInfo"))));
    entry.hasSettings = data.contains(QStringLiteral("classRoomSettingInfo"));
    if (entry.hasSettings) {
        const QJsonObject settings = QJsonObject::fromVariantMap(
            sectionData(data, QStringLiteral("classRoomSettingInfo")));
        const auto logo = JsonForms::optionalInteger(settings, QStringLiteral("logoPositionType"));
        // The range is checked before the cast, so a value such as 4 never becomes a LogoLocation
        // and logoPosition keeps its initial value.
        if (logo && *logo >= 0 && *logo <= 3)
            entry.logoPosition = LogoLocation(*logo);
    }
    // Written on each entry, even as none, so that the channel of an earlier lesson does not
    // decide this one in openOnChannel.
    Global::shared().channelKey
        = entry.arrangementInfoModel ? entry.arrangementInfoModel->channelKey : std::nullopt;

    // A missing section and a missing pid both leave this empty, so the room number is judged in
    // one place below.
    std::optional<qint64> pid;
    if (data.contains(QStringLiteral("classRoomInfo")))
        pid = JsonForms::optionalInteger(
            QJsonObject::fromVariantMap(sectionData(data, QStringLiteral("classRoomInfo"))),
            QStringLiteral("pid"));
    // A room number the classroom cannot take is as good as none: never room 0.
    const auto room = EntryRules::roomId(pid);
    if (!room) {
        notice(page, QStringLiteral("获取房间号失败，请重试"));
        return;
    }
    entry.roomId = *room;

    Tail tail;
    tail.page = page;
    // The teacher id comes from the lesson the caller passed, while openOnChannel takes the user
    // code list from the reply's arrangementInfoModel. The two can be different objects.
    tail.teacherId = lesson ? lesson->teacherId : std::nullopt;
    tail.data = entry;
    openOnChannel(std::move(tail));
}

// The chosen branch is written to Global.isTRTC and to Preferences before its request goes out.
// The isChannelT branch needs no user code and returns early; the other needs a user code first
// and then a token for the room.
void openOnChannel(Tail tail)
{
    Global &g = Global::shared();
    if (LessonChannel::isChannelT(g.channelKey)) {
        g.isTRTC = true;
        Preferences::shared().setBool(true, PrefKeys::channelKey);
        const ClassroomEntryData data = tail.data;
        const HttpRequest::LoadingScope loading(tail.page);
        // The reply's value is not read here: success alone is the signal to open the classroom.
        HttpRequest::shared().getUserSig(
            [data](const QVariant &) {
                HttpRequest::dismissLoadingAndCallBack();
                ClassroomHandOver::open(data);
            },
            HttpRequest::userSigDefaultFailure());
        return;
    }
    g.isTRTC = false;
    Preferences::shared().setBool(false, PrefKeys::channelKey);
    const ScheduleDetailmodelPtr lesson = tail.data.arrangementInfoModel;
    const auto code
        = EntryRules::userCodeFor(lesson ? lesson->userCodeList : std::nullopt, tail.teacherId);
    // Every way out tells the teacher, who can press enter again.
    const QPointer<QWidget> page = tail.page;
    if (!code) {
        notice(page, HttpRequest::enterRoomFailText(QStringLiteral("userCode为空")));
        return;
    }
    // Copied out of tail because the callbacks may run after this function has returned and its
    // parameter is gone.
    const ClassroomEntryData data = tail.data;
    // Shared by a failed request and by an empty token, so both end with the same message.
    const auto tokenFailed = [page] { notice(page, QStringLiteral("获取agoraToken失败，请重试")); };
    HttpRequest::shared().createRtcToken(
        *code, QString::number(data.roomId),
        [data, tokenFailed, page](const QVariant &token) {
            DJLayerView::dismissFrom(page);
            // No token is no way in: never a classroom without one.
            if (token.toString().isEmpty()) {
                tokenFailed();
                return;
            }
            // Token and room id are stored together and before the classroom opens. The room id
            // has the same text form the token was requested with, so room 123 is kept as "123".
            Global::shared().agoraToken = token.toString();
            Global::shared().agoraTokenRoomId = QString::number(data.roomId);
            ClassroomHandOver::open(data);
        },
        [tokenFailed](const QVariant &) { tokenFailed(); });
}

std::optional<TempClassroomLesson> readTemporary(const QVariantMap &data)
{
    // A stored id that is not a string is passed on as none rather than converted to text.
    const QVariant user = Preferences::shared().value(PrefKeys::userId);
    return TempClassroomLesson::parse(data,
        user.typeId() == QMetaType::QString ? std::optional<QString>(user.toString())
                                            : std::nullopt);
}

QString temporaryInfoFailure(const QVariant &text)
{
    return text.typeId() == QMetaType::QString && !text.toString().isEmpty()
        ? text.toString()
        : QStringLiteral("获取课堂信息失败");
}

void openTemporary(QWidget *page, const ScheduleDetailmodelPtr &lesson, qint64 roomId)
{
    // The empty list is written into the caller's own lesson, so it is still there after the call.
    // lesson must not be null.
    if (!lesson->userCodeList)
        lesson->userCodeList = QJsonArray();
    Tail tail;
    tail.page = page;
    // No room request runs on this path, so roomId has to be usable already, and the channel is
    // whatever Global holds at this moment.
    tail.data.arrangementInfoModel = lesson;
    tail.data.roomId = roomId;
    tail.data.temporary = true;
    tail.teacherId = lesson->teacherId;
    openOnChannel(std::move(tail));
}

void placeSwitchCard(VerticalSwitchTable *sw, const QRect &frame)
{
    sw->bgView()->setGeometry(frame);
    // The bottom half takes the remainder, so an odd height leaves no gap: 41 gives a top half of
    // 20 and a bottom half of 21 that starts at 20.
    sw->topButton()->setGeometry(0, 0, frame.width(), frame.height() / 2);
    sw->bottomButton()->setGeometry(
        0, frame.height() / 2, frame.width(), frame.height() - frame.height() / 2);
}

} // namespace LessonEntry
