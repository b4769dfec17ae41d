#pragma once

#include "contacts/model/StudentModel.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// A new work group, from the contacts or from the messages tab: the members'
// and the teacher's IM accounts are imported, then the group is made. While
// that is on its way a loading overlay says so over `view`; a failure is
// told there with its reason. An answer lost on the way says that the group
// may have been made, and what the service did is learnt once it answers:
// a group of that name it did not list before is the one made.
//
// Main thread.
namespace GroupCreation {

inline const QString kOnItsWay = QStringLiteral("正在创建群聊...");
// A failure told after the wait stays at least this many seconds.
inline constexpr int kFailureSeconds = 4;
// How soon the service is asked again what a lost creation did.
inline int learnRetryMs = 2000;

// `created` runs with the new group's id once the service made it (`learnt`:
// its answer was lost, and what the service did was learnt later, when the
// teacher has gone on); `notMade` once it failed, or was learnt not made.
void create(const QString &name, const QList<StudentModelPtr> &members, QWidget *view,
    std::function<void(const QString &groupId, bool learnt)> created,
    std::function<void()> notMade = {});

} // namespace GroupCreation
