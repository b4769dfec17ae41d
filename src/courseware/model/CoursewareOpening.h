#pragma once

#include "courseware/model/DocuModel.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <QString>
#include <optional>

// What choosing a document in an ordinary classroom does: the window-control
// message that asks the room to open it (the window itself comes when the
// room relays it), a homework window, or a notice.
struct CoursewareOpen
{
    enum class Action {
        send, // windowControl to the room
        playAndSend, // audio or video: applied here at once, then sent
        homework, // the homework window (beforeClass)
        notice, // notice, nothing sent
        nothing,
    };
    Action action = Action::nothing;
    ProtoMsg::WindowControl windowControl;
    bool beforeClass = false;
    QString notice;
    // An open record of this key takes the document (PDF and reports).
    bool keepsDocument = false;
};

// What choosing a document does in a study-hub room: every document opens
// as a web page, apart from the import page and audio or video.
struct StudyHubOpen
{
    enum class Action {
        send, // windowControl to the room
        applyLocally, // windowControl applied here, not sent (question notes)
        importPage, // the arrangement-import page of the document
    };
    Action action = Action::send;
    ProtoMsg::WindowControl windowControl;
};

// The study-hub pages' base addresses.
struct StudyHubAddresses
{
    QString fullLecture;
    QString fullPDF;
    QString questionNote;
    QString questionDoSubject;
};

namespace CoursewareOpening {
CoursewareOpen ordinaryOpen(const DocuModel &document);
// lessonId: the lesson's id, empty without one.
StudyHubOpen studyHubOpen(
    const DocuModel &document, const QString &lessonId, const StudyHubAddresses &addresses);
// A homework entry's window control; its file name tells the homework's
// state ("未提交", "未批改", "已批改"); none for a name telling none.
std::optional<ProtoMsg::WindowControl> homeworkOpen(
    const QString &name, bool beforeClass, const QString &cid);
// The diagnostic chapter's own message (sent as a document control, not
// inside a window control); none when the chapter has no pages.
std::optional<ProtoMsg::DocumentControl> diagnoseReport(const DocuModel &document);
} // namespace CoursewareOpening
