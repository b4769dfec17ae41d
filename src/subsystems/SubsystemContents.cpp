/*
 * Joins the subsystems to each other and to the shell through factories, hooks and plain function
 * pointers, so that callers need not include one another's headers. Registration runs the
 * install() calls first, then stores the callbacks built here; these run later, when a user opens
 * a lesson, a preview, a page or a drive file. The helpers above it translate one subsystem's data
 * into another's: an entry into an opener call, a new group into a conversation row, a preview
 * request into a loaded window.
 */
#include "subsystems/SubsystemContents.h"

#include "app/shell/ShellFactories.h"
#include "classroom/Classroom.h"
#include "classroom/ClassroomOpener.h"
#include "contacts/Contacts.h"
#include "contacts/ContactsLinks.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/LecturePreviewVC.h"
#include "homework/HomeworkWindows.h"
#include "homework/errorbook/ErrorBook.h"
#include "messaging/ChatVC.h"
#include "messaging/Messaging.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "messaging/conversations/GroupMembershipService.h"
#include "messaging/conversations/MessageListModel.h"
#include "timer/ClassroomCountdownTimer.h"
#include "schedule/Schedule.h"
#include "schedule/model/ClassroomHandOver.h"
#include "schedule/model/LessonWindows.h"
#include "settings/Settings.h"
#include "clouddrive/ChatCloudDriveView.h"
#include "clouddrive/CloudDiskVC.h"
#include "clouddrive/CloudDriveOpening.h"
#include "coursemonitor/MonitorCoursesVC.h"
#include "players/ScheduleVideoVC.h"
#include "whiteboard/ClassroomMainBoard.h"

#include <QLabel>

namespace {

// The schedule's entries end in the classroom's opener with the lesson the
// entry held (none for the temporary classroom, whose entry data is made by
// hand from its lesson and room).
void openClassroom(const ClassroomEntryData &entry)
{
    // Copied out because the entry is const; the copy can then be moved into the opener.
    std::optional<ScheduleDetailmodel> lesson;
    if (entry.lesson)
        lesson = *entry.lesson;
    // Only a non-temporary entry with data takes this path. A temporary entry goes by its room id
    // below even when its data is filled, as does one whose data is empty.
    if (!entry.data.isEmpty() && !entry.temporary) {
        ClassroomOpener::openFromEntryReply(entry.data, std::move(lesson), nullptr);
        return;
    }
    // Stays empty when the entry holds no arrangement; the room entity is then built from the room
    // id alone. The lesson is still intact here, since the branch that moves it has returned.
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
        // The variant holds the shared pointer itself, so a reader must ask for
        // std::shared_ptr<MessageListModel>, not the bare model.
        return QVariant::fromValue(row);
    };
    hooks.addMembersToGroup
        = [](const QString &groupId, const QList<StudentModelPtr> &members, QWidget *page) {
              GroupMembershipService::shared().addMembersToGroup(groupId, members, page, {});
          };
    return hooks;
}

// A lesson's material in the web window's preview.
void openLessonPreview(const PreviewRequest &request)
{
    // Captures the request by reference, so it must not be run after the caller's request is gone.
    const auto load = [&request](LecturePreviewVC &preview) {
        using Kind = PreviewRequest::Kind;
        switch (request.kind) {
        case Kind::Empty:
            break;
        // The loaders take no argument here: the field has to be set before the load call that
        // follows it.
        case Kind::Courseware:
            preview.courseId = request.value;
            preview.loadCoursewarePreview();
            break;
        case Kind::Paper:
            preview.paperId = request.value;
            preview.loadPaperPreview();
            break;
        case Kind::Document:
            preview.documentFileUrl = request.value;
            preview.loadDocumentPreview();
            break;
        case Kind::Audio:
            preview.soundFile = request.value;
            preview.loadAudioPage();
            break;
        case Kind::Video:
            preview.videoFile = request.value;
            preview.loadVideoPage();
            break;
        case Kind::StudyResources:
            // Without a lesson nothing is loaded, yet the title below is still applied and the
            // result is still true.
            if (request.lesson)
                preview.loadStudyResources(*request.lesson, request.value);
            break;
        case Kind::StudyReport:
            // A pushed report is opened as "studyreport", any other as "checkreport"; chosen
            // before loadStudyReport() runs.
            preview.studyOrCheck
                = request.push ? QStringLiteral("studyreport") : QStringLiteral("checkreport");
            preview.classId = request.value;
            preview.loadStudyReport();
            break;
        }
        // Set after the load calls, and only if given, so an empty title leaves the label as it
        // was.
        if (!request.title.isEmpty())
            preview.titleLabel()->setText(request.title);
        return true;
    };
    // The class history's guide shows where its window was made.
    LecturePreviewVC::openInWindow(load, request.centred);
}

} // namespace

void registerSubsystemContents()
{
    // Each subsystem hands over its factories and hooks in one call.
    Classroom::install();
    Messaging::install();
    Contacts::install();
    ErrorBook::install();
    ContactsLinks::setHooks(contactsLinks());
    Schedule::install();
    Settings::install();
    Whiteboard::install();
    Courseware::install();
    Homework::install();
    CountdownTimer::install();
    ClassroomHandOver::setOpener(openClassroom);
    ClassroomHandOver::setLeave(ClassroomOpener::leaveEveryClassroom);
    LessonWindows::setPlayer(
        [](const QString &path, const QString &title) { ScheduleVideoVC::open(path, title); });
    LessonWindows::setPreview(openLessonPreview);
    // Each call makes a new page without passing it a parent, so whoever asks for it has to take
    // it over.
    ShellFactories::shared().registerPage(
        QStringLiteral("cloudDisk"), [] { return new CloudDiskVC; });
    ShellFactories::shared().registerPage(
        QStringLiteral("tabMonitor"), [] { return new MonitorCoursesVC; });
    ChatVC::makeCloudDriveView = [](ChatVC &owner, std::function<void(const QJsonObject &)> pick) {
        // The chat is passed in as owner, and the pick callback moves into the panel, which
        // reports the chosen file through it.
        auto *panel = new ChatCloudDriveView(&owner);
        panel->sendCloudDriveFile = std::move(pick);
        return static_cast<QWidget *>(panel);
    };
    // Order matters: the first opener takes a drive record, converted to a variant map, the second
    // a bare address.
    ChatViewAdapterProtocol::setDriveFileOpeners({
        [](const QJsonObject &record) { CloudDriveOpening::openDriveFile(record.toVariantMap()); },
        [](const QString &address) { CloudDriveOpening::openIMFileByURL(address); },
    });
}
