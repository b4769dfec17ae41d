/*
 * Builds the protobuf messages that open a chosen document, picking the message body by substring
 * tests on the document's type. The ordinary, study-hub and homework functions return a window
 * control, or a result struct holding one beside the action to take, while the diagnostic chapter
 * gives a bare document control. Nothing is sent or stored here: each function reads its arguments
 * and returns a value, so the caller carries out the action. The two opening helpers at the top
 * fill the fields the branches share, and each branch then adds its own body.
 */
#include "courseware/model/CoursewareOpening.h"

#include <algorithm>

namespace {

std::string std8(const QString &s)
{
    return s.toStdString();
}

ProtoMsg::WindowControl opening(const DocuModel &d)
{
    ProtoMsg::WindowControl w;
    w.set_wid(std8(d.fileID));
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    return w;
}

// The page number goes into an unsigned field, so a negative curPage is raised to 0 first; cast
// directly, -1 would become 4294967295. The total is the number of converted pages, 0 when there
// are none.
ProtoMsg::DocumentControl documentOpen(const DocuModel &d, ProtoMsg::DocumentType kind)
{
    ProtoMsg::DocumentControl c;
    c.set_controltype(ProtoMsg::DCT_OPEN);
    c.set_cid(std8(d.fileID));
    c.set_title(std8(d.fileName));
    c.set_current(quint32(std::max(d.curPage, 0)));
    c.set_total(quint32(d.convertFileUrlList.size()));
    c.set_documenttype(kind);
    return c;
}

} // namespace

// The tests look for a substring and the first match wins, so their order matters. A type of
// ".diag.subject" also contains ".subject" and has to meet the diagnostic branch first, or it
// would open as a paper.
CoursewareOpen CoursewareOpening::ordinaryOpen(const DocuModel &d)
{
    CoursewareOpen r;
    const auto has = [&d](const char *s) { return d.type.contains(QLatin1String(s)); };
    // Fills the captured result and returns a copy of it, so a branch can return the call
    // directly. The kind is a parameter because a .kvxcw item brings its own while a .subject item
    // is always a normal paper.
    const auto courseware = [&d, &r](ProtoMsg::CoursewareType kind) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_courseware();
        c->set_controltype(ProtoMsg::CCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_title(std8(d.fileName));
        c->set_coursewaretype(kind);
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        return r;
    };
    if (has(".kvxcw"))
        return courseware(d.coursewareType);
    if (has(".pdf")) {
        ProtoMsg::WindowControl w = opening(d);
        *w.mutable_document() = documentOpen(d, ProtoMsg::DT_PDF);
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        r.keepsDocument = true;
        return r;
    }
    // ".ppt" alone would match ".pptx" too, since the test is for a substring.
    if (has(".pptx") || has(".ppt")) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_ppt();
        c->set_controltype(ProtoMsg::PCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_uri(std8(d.fileUrl));
        c->set_title(std8(d.fileName));
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        return r;
    }
    if (has(".mp3") || has(".mp4")) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_media();
        c->set_controltype(ProtoMsg::MCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_uri(std8(d.fileUrl));
        c->set_title(std8(d.fileName));
        r.action = CoursewareOpen::Action::playAndSend;
        r.windowControl = w;
        return r;
    }
    if (has(".diag.report") || has(".diag.subject")) {
        ProtoMsg::WindowControl w = opening(d);
        ProtoMsg::DocumentControl c = documentOpen(d, ProtoMsg::DT_DIAGCOURSE);
        c.set_studentid(std8(d.studentId));
        *w.mutable_document() = c;
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        r.keepsDocument = true;
        return r;
    }
    if (has(".hw")) {
        if (d.homeworkType.contains(QLatin1String("before_class"))
            || d.homeworkType.contains(QLatin1String("after_class"))) {
            r.action = CoursewareOpen::Action::homework;
            // A homeworkType that holds both words counts as before class.
            r.beforeClass = d.homeworkType.contains(QLatin1String("before_class"));
        } else {
            r.action = CoursewareOpen::Action::notice;
            r.notice = QStringLiteral("Lumora暂不支持该文件格式");
        }
        return r;
    }
    // Returns the untouched result, whose action is nothing: no message and no notice.
    if (has(".question"))
        return r;
    if (has(".subject"))
        return courseware(ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
    r.action = CoursewareOpen::Action::notice;
    r.notice = QStringLiteral("暂不支持该文件格式");
    return r;
}

// Needs at least one converted page, as the first one supplies the uri. If that entry is not a
// string the message still goes back, with its uri unset.
std::optional<ProtoMsg::DocumentControl> CoursewareOpening::diagnoseReport(const DocuModel &d)
{
    if (d.convertFileUrlList.isEmpty())
        return std::nullopt;
    ProtoMsg::DocumentControl c = documentOpen(d, ProtoMsg::DT_DIAGCOURSE);
    c.set_studentid(std8(d.studentId));
    const QVariant first = d.convertFileUrlList.first();
    if (first.typeId() == QMetaType::QString)
        c.set_uri(std8(first.toString()));
    c.set_z(100);
    return c;
}

// Most branches only choose a url, and the code after the chain wraps it in a web-view window. The
// import and audio or video branches return early because they need no web page. Here too the
// first match wins: ".diag.subject" lands on the .subject page, and ".diag.report" falls through
// to the document's own address.
StudyHubOpen CoursewareOpening::studyHubOpen(
    const DocuModel &d, const QString &lessonId, const StudyHubAddresses &a)
{
    StudyHubOpen r;
    const auto has = [&d](const char *s) { return d.type.contains(QLatin1String(s)); };
    // A role already in paramText is kept, otherwise role=1 is put in front: "a=5" becomes
    // "?role=1&a=5", while "role=2&a=5" becomes "?role=2&a=5". The test is for the word anywhere
    // in the text.
    const QString query = d.paramText.contains(QLatin1String("role"))
        ? QStringLiteral("?") + d.paramText
        : QStringLiteral("?role=1&") + d.paramText;
    QString url;
    if (has(".kvxcw")) {
        url = a.fullLecture + query;
    } else if (has(".pdf") || has(".ppt")) {
        url = a.fullPDF + query;
    } else if (has(".question")) {
        // This page takes a query of its own, so paramText plays no part in it.
        url = a.questionNote + QStringLiteral("?classId=") + lessonId
            + QStringLiteral("&queryStudentId=") + d.studentId;
        r.action = StudyHubOpen::Action::applyLocally;
    } else if (has(".subject")) {
        url = a.questionDoSubject + query;
    } else if (has(".import")) {
        r.action = StudyHubOpen::Action::importPage;
        return r;
    } else if (has(".mp")) {
        // Matches .mp3 and .mp4 alike. The window id is the bare file id here, not the one with
        // the student in front used for web pages.
        ProtoMsg::WindowControl w = opening(d);
        w.set_title(std8(d.fileName));
        auto *m = w.mutable_media();
        m->set_controltype(ProtoMsg::MCT_OPEN);
        m->set_cid(std8(d.fileID));
        m->set_uri(std8(d.fileUrl));
        m->set_title(std8(d.fileName));
        m->set_extras(std8(d.paramText));
        r.windowControl = w;
        return r;
    } else {
        url = d.fileUrl;
    }
    // With the student in the id, the same file opened for two students gets two windows: student
    // 7 and file 42 give "7@1@42". The web-view control carries the same id as its window.
    const QString wid = d.studentId + QStringLiteral("@1@") + d.fileID;
    ProtoMsg::WindowControl w;
    w.set_wid(std8(wid));
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    w.set_title(std8(d.studentName + QLatin1Char('_') + d.fileName));
    auto *web = w.mutable_webviewctrl();
    web->set_cid(std8(wid));
    web->set_url(std8(url));
    r.windowControl = w;
    return r;
}

std::optional<ProtoMsg::WindowControl> CoursewareOpening::homeworkOpen(
    const QString &name, bool beforeClass, const QString &cid)
{
    // Left without a value on purpose: each branch below either sets it or returns, so it is never
    // read unset.
    ProtoMsg::HomeworkStatus status;
    if (name.contains(QStringLiteral("未提交")))
        status = ProtoMsg::HOMEWORK_STATUS_DOING;
    else if (name.contains(QStringLiteral("未批改")))
        status = ProtoMsg::HOMEWORK_STATUS_CORRECTING;
    else if (name.contains(QStringLiteral("已批改")))
        status = ProtoMsg::HOMEWORK_STATUS_CORRECTED;
    else
        return std::nullopt;
    ProtoMsg::WindowControl w;
    w.set_wid(std8(cid));
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    auto *h = w.mutable_homework();
    h->set_cid(std8(cid));
    h->set_type(beforeClass ? ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS
                            : ProtoMsg::HOMEWORK_TYPE_LEARNING_AFTER_CLASS);
    h->set_controltype(ProtoMsg::HOMEWORK_CONTROL_TYPE_OPEN);
    h->set_status(status);
    return w;
}
