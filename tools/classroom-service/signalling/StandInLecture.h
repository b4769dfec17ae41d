#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

// The stand-in's own small lecture: a content page, three single questions
// (one chosen letter, several letters, one marked by hand) and a list of
// them. The signalling server fills a lecture control that arrives without
// its page's contents from it, as the service fills it from the lecture
// the teacher opened; the lecture page draws its questions from it.
namespace StandInLecture {

int pageCount();
// Fills an opening or page change that comes without a page type: the
// page's type, title, contents or questions and the total; a page beyond
// the lecture becomes its last. False when nothing was filled.
bool fill(ProtoMsg::CoursewareControl &control);
// The payload of a lecture control or of a window control opening one,
// filled; none when it needs nothing.
std::optional<QByteArray> filled(quint16 type, const QByteArray &payload);
// The questions by id: {"stem", "options", "answer", "analysis"}.
QJsonObject questionBank();
// Whether the lecture's question of this id says it has attachments.
bool hasAttachment(const QString &subjectId);

} // namespace StandInLecture
