#pragma once

#include "contacts/model/StudentModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class BaseHistoryVC;
class QWidget;

// What the contacts tab needs of the messages tab, filled by the messages
// tab when it installs; the contacts tab holds no page of it.
//
// Main thread.
namespace ContactsLinks {

struct Hooks
{
    // The object "createGroupOrAddMembers" carries for a new group: the
    // messages tab's conversation row (group name, group id, group kind).
    std::function<QVariant(const QString &groupId, const QString &groupName)> groupConversation;
    // Brings the chosen people into an IM group (the service both tabs
    // share); notices show in `page`.
    std::function<void(
        const QString &groupId, const QList<StudentModelPtr> &members, QWidget *page)>
        addMembersToGroup;
};

void setHooks(Hooks hooks);
const Hooks &hooks();

// A student's error book, which the homework side makes when it installs:
// the page over the tab, and its first load (grades and courses, then the
// list).
struct ErrorBook
{
    std::function<BaseHistoryVC *(const StudentModelPtr &student, QWidget *tab)> makePage;
    std::function<void(BaseHistoryVC *page)> loadGradeCourses;
};

void setErrorBook(ErrorBook book);
const ErrorBook &errorBook();

} // namespace ContactsLinks
