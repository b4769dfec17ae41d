#pragma once

#include "api/ScheduleDetailmodel.h"
#include "schedule/model/ClassroomHandOver.h"
#include "schedule/model/TempClassroomLesson.h"

#include <QPointer>
#include <QRect>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// The way from a lesson (or the temporary classroom) into its classroom: the
// single-classroom rule, the board geometry, the room request, the channel,
// the signature or token, and the hand-over.
//
// Main thread.
class QScreen;
class VerticalSwitchTable;

namespace LessonEntry {

// The single-classroom question; answers 1000 ("不能看到课室窗口") or 1001
// ("能看到"). Tests answer without a dialog.
using Ask = std::function<int(QWidget *page)>;
void setAskForTesting(Ask ask);

// While a classroom exists asks what to do with it and answers false: the
// press ends there either way. Answers true when the entry may go on.
bool singleClassroomRule(QWidget *page);

// The board's place on `screen` into Global, noted as the screen the board
// was measured for; nothing without a screen. The classroom window measures
// its own screen again when it goes to another.
void measureBoard(QScreen *screen);
// The board's place on the screen the classroom window will open on (see
// ClassroomScreen; `page` is where the teacher pressed), into Global.
void applyBoardGeometry(const QWidget *page = nullptr);

// The enter action of a lesson row on the schedule (studyHub false) or the
// self-study page.
void enter(QWidget *page, const ScheduleDetailmodelPtr &lesson, bool studyHub);

// The course monitor's entry into a running lesson by its classroom id:
// the lesson comes from the room reply.
void enterMonitored(QWidget *page, const QString &classroomId);

// After the room request: the entry data, the room id, the channel and on.
void enterClassroom(QWidget *page, const QVariantMap &data, const ScheduleDetailmodelPtr &lesson);

// The end of an entry's chain: the page its notices show over, what the
// classroom gets.
struct Tail
{
    QPointer<QWidget> page;
    ClassroomEntryData data;
    std::optional<QString> teacherId; // whose user code to look up
};
// The common end from the channel choice on, on Global.channelKey.
void openOnChannel(Tail tail);

// The temporary classroom's information reply read for the teacher signed
// in (the stored user id); nothing without its lesson.
std::optional<TempClassroomLesson> readTemporary(const QVariantMap &data);
// What a failed information request shows: its text, else "获取课堂信息失败".
QString temporaryInfoFailure(const QVariant &text);

// The temporary classroom's lesson into its room from page (a missing user
// code list is an empty one); channel "S" without a user code only takes
// the loading overlay away.
void openTemporary(QWidget *page, const ScheduleDetailmodelPtr &lesson, qint64 roomId);

// Places the channel switch's card (top-down frame) with its two halves.
void placeSwitchCard(VerticalSwitchTable *sw, const QRect &frame);

} // namespace LessonEntry
