#pragma once

#include "api/ScheduleDetailmodel.h"
#include "courseware/model/DocuModel.h"

#include <QJsonValue>
#include <QList>
#include <optional>

// The lesson's documents as the classroom lists them.
namespace LessonDocuments {
// The native list: the lesson's own courseware (lecture or paper), then one
// entry per teaching file, malformed ones as empty rows. Empty without a
// lesson.
QList<DocuModelPtr> nativeList(const std::optional<ScheduleDetailmodel> &lesson);
// The kind suffix a teaching file's address gives: ".ppt" (also for
// ".pptx"), ".pdf", ".mp3", ".mp4", or none.
QString typeOfAddress(const QString &fileUrl);
// The kind a file name's own extension gives, by the same kinds (letter
// case aside), or none.
QString typeOfFileName(const QString &fileName);
// A reply's list of items, each of the kind its address gives (the
// replies name none), or where the address gives none, its file name;
// anything that is not an array gives none.
QList<DocuModelPtr> items(const QJsonValue &reply);
} // namespace LessonDocuments
