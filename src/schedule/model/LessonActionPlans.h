#pragma once

#include "api/ScheduleDetailmodel.h"
#include "schedule/model/LessonWindows.h"

#include <QList>
#include <QString>
#include <optional>

// The button a lesson row reports; the raw values are the buttons' tags.
enum class classBtnType {
    enter = 1,
    replay = 2,
    courseware = 3,
    report = 4,
    moreVideos = 5,
    singleVideo = 6,
    moreCourseware = 7,
    unstandelizedFile = 8,
    channelSwith = 9,
    studySource = 10,
};
std::optional<classBtnType> classBtnTypeFromRaw(qint64 raw);

// The decisions of the lesson actions, apart from the windows.
//
// Main thread.
namespace LessonActionPlans {

// A study report page: base + "studyreport" (pushed) or "checkreport" +
// "?id=" + the id, percent-encoded so an id cannot add to the query.
QString reportAddress(const QString &studyReportURL, std::optional<bool> push, const QString &id);

// The lesson's videos by push date (stable), numbered from 1.
QList<AIVideoPtr> sortedVideos(const QList<AIVideoPtr> &videos);

// The lesson's own courseware or paper, then its teaching files, numbered
// from 1 and opening as files. Nothing for an unknown courseware type.
QList<AIVideoPtr> coursewareEntries(const ScheduleDetailmodel &lesson);

// What the courseware action shows (nothing: no window at all).
std::optional<PreviewRequest> coursewarePreview(const ScheduleDetailmodel &lesson);

// What a teaching file opens as (the document viewer for converted files);
// a file without a web address keeps the window empty.
PreviewRequest filePreview(const std::optional<QVariantMap> &file);

// Whether a video path can be played (a web address of ".mp4" or ".mp3").
bool isPlayable(const std::optional<QString> &path);

} // namespace LessonActionPlans
