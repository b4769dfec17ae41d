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

namespace CoursewareOpening {
CoursewareOpen ordinaryOpen(const DocuModel &document);
// The diagnostic chapter's own message (sent as a document control, not
// inside a window control); none when the chapter has no pages.
std::optional<ProtoMsg::DocumentControl> diagnoseReport(const DocuModel &document);
} // namespace CoursewareOpening
