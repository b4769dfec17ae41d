#pragma once

// Enters a lesson's classroom as an entry point does: the entry request to
// the stand-in, then the opener with its reply.
#include "api/HttpHandler.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomWC.h"

#include "TestSupport.h"

#include <QJsonObject>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// Null when no reply (a failure) or no window came. editReply may change the
// reply's sections before the opener reads them.
inline LiveRoomWC *enterClassroomForTesting(const QString &classId, const QJsonObject &lesson,
    const std::function<void(QVariantMap &)> &editReply = {})
{
    std::optional<QVariant> reply;
    HttpRequest::shared().enterClassroom(
        classId, [&](const QVariant &v) { reply = v; }, [&](const QVariant &) {});
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
    if (!reply)
        return nullptr;
    if (editReply) {
        QVariantMap sections = reply->toMap();
        editReply(sections);
        reply = sections;
    }
    return ClassroomOpener::openFromEntryReply(*reply, ScheduleDetailmodel(lesson), nullptr);
}
