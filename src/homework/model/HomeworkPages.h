#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QString>

// The canvas ids of a homework window's pages, shared with the students'
// clients and the render service.
//
// Any thread (pure functions).
namespace HomeworkPages {

// The canvas of a window that has not shown a question page yet.
inline const QString kInitialCid = QStringLiteral("8000");

// A question page: "<page>@<key>#0" while the student is still doing the
// homework, "<page>@<key>#1" in every later status.
QString pageId(qint64 page, const QString &key, ProtoMsg::HomeworkStatus status);
// Where a picture the teacher imports on a page is announced: "<page>@<key>".
QString pictureCid(qint64 page, const QString &key);
// A key that can stand between "@" and "#" of a canvas id: not empty, no
// "@", "#" or control characters. Other keys would file a page's strokes
// under another canvas.
bool isUsableKey(const QString &key);

// Kinds of question whose answer is a choice: no import bar while solving,
// no right and wrong buttons while correcting.
bool isChoiceQuestion(qint32 subjectTypeId);

} // namespace HomeworkPages
