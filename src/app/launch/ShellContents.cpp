#include "app/launch/ShellContents.h"

#include "api/ui/LoginContent.h"
#include "app/services/AppServices.h"
#include "classroom/Classroom.h"
#include "classroom/ClassroomOpener.h"
#include "contacts/Contacts.h"
#include "contacts/ContactsLinks.h"
#include "courseware/CoursewareDocuments.h"
#include "messaging/Messaging.h"
#include "messaging/conversations/GroupMembershipService.h"
#include "messaging/conversations/MessageListModel.h"
#include "panels/timer/ClassroomCountdownTimer.h"
#include "schedule/Schedule.h"
#include "schedule/model/ClassroomHandOver.h"
#include "schedule/model/LessonWindows.h"
#include "settings/Settings.h"
#include "web/players/ScheduleVideoVC.h"
#include "whiteboard/ClassroomMainBoard.h"

namespace {

// The schedule's entries end in the classroom's opener with the lesson the
// entry held (none for the temporary classroom, whose entry data is made by
// hand from its lesson and room).
void openClassroom(const ClassroomEntryData &entry)
{
    std::optional<ScheduleDetailmodel> lesson;
    if (entry.lesson)
        lesson = *entry.lesson;
    if (!entry.data.isEmpty() && !entry.temporary) {
        ClassroomOpener::openFromEntryReply(entry.data, std::move(lesson), nullptr);
        return;
    }
    std::optional<ScheduleDetailmodel> arrangement;
    if (entry.arrangementInfoModel)
        arrangement = *entry.arrangementInfoModel;
    ClassroomOpener::openClassroomWithRoomId(
        entry.roomId, ClassRoomDataEntity::withRoom(std::move(arrangement), entry.roomId), lesson);
}

// The contacts tab hands new groups to the messages tab as its conversation
// rows, and adds their members through the service both tabs share.
ContactsLinks::Hooks contactsLinks()
{
    ContactsLinks::Hooks hooks;
    hooks.groupConversation = [](const QString &groupId, const QString &groupName) {
        auto row = std::make_shared<MessageListModel>();
        row->userName = groupName;
        row->userId = groupId;
        row->converType = 2;
        return QVariant::fromValue(row);
    };
    hooks.addMembersToGroup
        = [](const QString &groupId, const QList<StudentModelPtr> &members, QWidget *page) {
              GroupMembershipService::shared().addMembersToGroup(groupId, members, page, {});
          };
    return hooks;
}

} // namespace

void registerShellContents()
{
    // Each subsystem hands over its factories and hooks in one call.
    LoginContent::install();
    AppServices::install();
    Classroom::install();
    Messaging::install();
    Contacts::install();
    ContactsLinks::setHooks(contactsLinks());
    Schedule::install();
    Settings::install();
    Whiteboard::install();
    Courseware::install();
    CountdownTimer::install();
    ClassroomHandOver::setOpener(openClassroom);
    ClassroomHandOver::setLeave(ClassroomOpener::leaveEveryClassroom);
    LessonWindows::setPlayer(
        [](const QString &path, const QString &title) { ScheduleVideoVC::open(path, title); });
}
