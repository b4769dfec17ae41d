#pragma once

#include "contacts/model/StudentModel.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// A new work group, from the contacts or from the messages tab: the members'
// and the teacher's IM accounts are imported, then the group is made. While
// that is on its way a loading overlay says so over `view`; a failure is
// told there with its reason, and an answer lost on the way says that the
// group may have been made.
//
// Main thread.
namespace GroupCreation {

inline const QString kOnItsWay = QStringLiteral("正在创建群聊...");

// `created` runs with the new group's id once the service made it;
// `notMade` once it failed or its answer was lost.
void create(const QString &name, const QList<StudentModelPtr> &members, QWidget *view,
    std::function<void(const QString &groupId)> created, std::function<void()> notMade = {});

} // namespace GroupCreation
