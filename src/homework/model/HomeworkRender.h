#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QString>
#include <QVariantMap>

// The render service's request bodies for a homework page: {"params": ...,
// "pageId": the page's canvas id}.
//
// Any thread (pure functions).
namespace HomeworkRender {

// The question as the student sees it, with the student's choices (split at
// every "#") and the answer and analysis when asked for.
QVariantMap questionBody(
    const ProtoMsg::HomeworkQuestion &q, ProtoMsg::HomeworkType type, const QString &pageId);
// The verdict under a corrected answer: "right" only for exactly "right".
QVariantMap resultBody(const ProtoMsg::HomeworkQuestion &q, const QString &pageId);

} // namespace HomeworkRender
