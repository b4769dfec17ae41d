/*
 * Checks how a picked document is turned into what the classroom should do with it. Each test
 * fills a DocuModel, or for homework passes a bare name, calls one CoursewareOpening function and
 * inspects the value it returns, so no room, window or network takes part. The ordinary path
 * answers with an action plus a window message, the study hub path wraps most documents in a web
 * page address, and diagnosis reports and homework have their own builders. A builder that lacks
 * what it needs returns an empty optional instead of a half-filled message.
 */
#include "courseware/model/CoursewareOpening.h"

#include <gtest/gtest.h>

// The type picks the action and the kind of window content. In the .hw rows homeworkType decides
// as well: before_class and after_class give the homework action, another value gives a notice.
TEST(CoursewareOpening, KindTable)
{
    using A = CoursewareOpen::Action;
    using C = ProtoMsg::WindowControl;
    // For a row whose action sends nothing, content is there for the reader; the loop leaves
    // before comparing it.
    struct Row
    {
        QString type, homeworkType;
        A action;
        C::ContentCase content;
        QString notice;
    };
    // The two notice texts differ, one for homework of an unhandled kind and one for an unknown or
    // empty type, so they are compared whole. The .question row expects silence: no action and no
    // notice.
    const Row rows[] = {
        {".kvxcw", "", A::send, C::kCourseware, ""},
        {".pdf", "", A::send, C::kDocument, ""},
        {".pptx", "", A::send, C::kPpt, ""},
        {".ppt", "", A::send, C::kPpt, ""},
        {".mp3", "", A::playAndSend, C::kMedia, ""},
        {".mp4", "", A::playAndSend, C::kMedia, ""},
        {".diag.report", "", A::send, C::kDocument, ""},
        {".diag.subject", "", A::send, C::kDocument, ""},
        {".hw", "before_class", A::homework, C::CONTENT_NOT_SET, ""},
        {".hw", "after_class", A::homework, C::CONTENT_NOT_SET, ""},
        {".hw", "other", A::notice, C::CONTENT_NOT_SET, "Lumora暂不支持该文件格式"},
        {".question", "", A::nothing, C::CONTENT_NOT_SET, ""},
        {".subject", "", A::send, C::kCourseware, ""},
        {".doc", "", A::notice, C::CONTENT_NOT_SET, "暂不支持该文件格式"},
        {"", "", A::notice, C::CONTENT_NOT_SET, "暂不支持该文件格式"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.type + " " + row.homeworkType).toStdString());
        DocuModel d;
        d.type = row.type;
        d.homeworkType = row.homeworkType;
        d.fileID = QStringLiteral("f9");
        d.fileName = QStringLiteral("Name");
        d.fileUrl = QStringLiteral("http://h/x");
        d.studentId = QStringLiteral("s1");
        // The current page (2) differs from the number of pages (3, the length of the list below),
        // so a mix-up of the two in the message would show.
        d.curPage = 2;
        d.convertFileUrlList = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        const CoursewareOpen open = CoursewareOpening::ordinaryOpen(d);
        EXPECT_EQ(open.action, row.action);
        EXPECT_EQ(open.notice, row.notice);
        // The window message is filled for the two sending actions; for the others there is
        // nothing further to compare.
        if (row.action != A::send && row.action != A::playAndSend)
            continue;
        const C &w = open.windowControl;
        EXPECT_EQ(w.content_case(), row.content);
        EXPECT_EQ(w.wid(), "f9");
        EXPECT_EQ(w.windowstatus(), ProtoMsg::WINDOW_STATUS_OPEN);
        if (row.content == C::kDocument) {
            // The prefix covers both .diag.report and .diag.subject. They share the document
            // content with .pdf and are told apart by documenttype.
            const bool diag = row.type.startsWith(".diag");
            EXPECT_EQ(w.document().controltype(), ProtoMsg::DCT_OPEN);
            EXPECT_EQ(w.document().current(), 2u);
            EXPECT_EQ(w.document().total(), 3u);
            // The open message names no page address even though the model has three pages; it
            // carries just the position and the total.
            EXPECT_FALSE(w.document().has_uri());
            EXPECT_EQ(
                w.document().documenttype(), diag ? ProtoMsg::DT_DIAGCOURSE : ProtoMsg::DT_PDF);
            // Every row sets a student, but the id may go out for the diagnosis kinds alone. A
            // plain .pdf must leave the field unset, not empty.
            EXPECT_EQ(w.document().has_studentid(), diag);
            EXPECT_TRUE(open.keepsDocument);
        }
        // A .subject paper travels as courseware too, so coursewaretype is what separates it from
        // a .kvxcw lecture.
        if (row.content == C::kCourseware) {
            EXPECT_EQ(w.courseware().coursewaretype(),
                row.type == ".subject" ? ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER
                                       : ProtoMsg::COURSEWARE_TYPE_STANDARD);
        }
        // Unlike a document, a presentation carries the file's own address.
        if (row.content == C::kPpt) {
            EXPECT_EQ(w.ppt().uri(), "http://h/x");
        }
    }
}

// The content of a report comes from its list of pictures: without pictures there is no content,
// otherwise the first picture is the uri and the length of the list is the total, here 2.
TEST(CoursewareOpening, DiagnoseReport)
{
    DocuModel d;
    d.fileID = QStringLiteral("77");
    EXPECT_FALSE(CoursewareOpening::diagnoseReport(d));
    d.convertFileUrlList = {QStringLiteral("http://h/1.png"), QStringLiteral("http://h/2.png")};
    d.studentId = QStringLiteral("s1");
    const auto c = CoursewareOpening::diagnoseReport(d);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->uri(), "http://h/1.png");
    EXPECT_EQ(c->total(), 2u);
    EXPECT_EQ(c->z(), 100);
    EXPECT_EQ(c->documenttype(), ProtoMsg::DT_DIAGCOURSE);
    EXPECT_EQ(c->studentid(), "s1");
}

// A web page address is the base for the kind, a question mark and the parameters. Parameters
// without a role get role=1 in front, so "a=1" becomes "?role=1&a=1"; "role=2&a=1" is kept as it
// is; empty text leaves "?role=1&".
TEST(CoursewareOpening, StudyHubTable)
{
    using A = StudyHubOpen::Action;
    // The values are assigned by position, so their order matters: .kvxcw uses the first, .pdf and
    // .ppt the second, .question the third and .subject the fourth.
    const StudyHubAddresses bases {QStringLiteral("http://w/LongGuidance"),
        QStringLiteral("http://o/viewer"), QStringLiteral("http://w/questionBook"),
        QStringLiteral("http://w/DoSubject")};
    struct Row
    {
        QString type, paramText;
        A action;
        QString url; // of the web page; empty for the others
    };
    // The .question row drops its "a=1" and builds its query from the lesson and student ids. The
    // .hw and .diag.report rows have no base of their own, so they show the file's address
    // unchanged.
    const Row rows[] = {
        {".kvxcw", "a=1", A::send, "http://w/LongGuidance?role=1&a=1"},
        {".pdf", "role=2&a=1", A::send, "http://o/viewer?role=2&a=1"},
        {".ppt", "", A::send, "http://o/viewer?role=1&"},
        {".question", "a=1", A::applyLocally, "http://w/questionBook?classId=L7&queryStudentId=s1"},
        {".subject", "a=1", A::send, "http://w/DoSubject?role=1&a=1"},
        {".import", "a=1", A::importPage, ""},
        {".mp4", "t=9", A::send, ""},
        {".hw", "a=1", A::send, "http://h/file"},
        {".diag.report", "", A::send, "http://h/file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type.toStdString());
        DocuModel d;
        d.type = row.type;
        d.paramText = row.paramText;
        d.fileID = QStringLiteral("f9");
        d.fileName = QStringLiteral("讲义");
        d.fileUrl = QStringLiteral("http://h/file");
        d.studentId = QStringLiteral("s1");
        d.studentName = QStringLiteral("小明");
        const StudyHubOpen open = CoursewareOpening::studyHubOpen(d, QStringLiteral("L7"), bases);
        EXPECT_EQ(open.action, row.action);
        const ProtoMsg::WindowControl &w = open.windowControl;
        // An import opens no window, so the status and id checks below would not hold for it.
        if (row.action == A::importPage) {
            EXPECT_EQ(w.content_case(), ProtoMsg::WindowControl::CONTENT_NOT_SET);
            continue;
        }
        EXPECT_EQ(w.windowstatus(), ProtoMsg::WINDOW_STATUS_OPEN);
        // Media keeps the plain file id as its window id, without the student part, and passes the
        // parameter text on untouched as extras.
        if (row.type.startsWith(".mp")) {
            // Audio and video: a media window of the file, for everyone.
            EXPECT_EQ(w.wid(), "f9");
            EXPECT_EQ(w.media().controltype(), ProtoMsg::MCT_OPEN);
            EXPECT_EQ(w.media().uri(), "http://h/file");
            EXPECT_EQ(w.media().extras(), "t=9");
            continue;
        }
        // The id joins student, "@1@" and file, so the same file opened for two students gets two
        // windows. The web view inside carries the same id.
        EXPECT_EQ(w.wid(), "s1@1@f9");
        EXPECT_EQ(w.title(), "小明_讲义");
        EXPECT_EQ(w.webviewctrl().cid(), "s1@1@f9");
        EXPECT_EQ(QString::fromStdString(w.webviewctrl().url()), row.url);
    }
    // A student-less document still gets its window id.
    DocuModel d;
    d.type = QStringLiteral(".pdf");
    d.fileID = QStringLiteral("f9");
    // The student part is left empty, not dropped, so the separators stay in place. The empty
    // lesson id does no harm, as a .pdf address does not use it.
    EXPECT_EQ(CoursewareOpening::studyHubOpen(d, {}, bases).windowControl.wid(), "@1@f9");
}

// The status is read from words inside the displayed name, while the homework type comes from the
// flag. A name without a state word gives no window at all.
TEST(CoursewareOpening, HomeworkStateFromItsName)
{
    struct Row
    {
        QString name;
        bool beforeClass;
        std::optional<ProtoMsg::HomeworkStatus> status;
    };
    // The fourth name holds two state words, and the one for not handed in wins over the one for
    // not corrected.
    const Row rows[] = {
        {"课前小测(未提交)", true, ProtoMsg::HOMEWORK_STATUS_DOING},
        {"作业 未批改", false, ProtoMsg::HOMEWORK_STATUS_CORRECTING},
        {"作业 已批改", false, ProtoMsg::HOMEWORK_STATUS_CORRECTED},
        {"未提交 未批改", false, ProtoMsg::HOMEWORK_STATUS_DOING},
        {"作业", true, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const auto w = CoursewareOpening::homeworkOpen(row.name, row.beforeClass, "hw1");
        // This has to be an ASSERT: it guarantees that row.status holds a value when it is
        // dereferenced below.
        ASSERT_EQ(w.has_value(), row.status.has_value());
        if (!w)
            continue;
        EXPECT_EQ(w->wid(), "hw1");
        EXPECT_EQ(w->windowstatus(), ProtoMsg::WINDOW_STATUS_OPEN);
        EXPECT_EQ(w->homework().cid(), "hw1");
        EXPECT_EQ(w->homework().controltype(), ProtoMsg::HOMEWORK_CONTROL_TYPE_OPEN);
        EXPECT_EQ(w->homework().status(), *row.status);
        EXPECT_EQ(w->homework().type(),
            row.beforeClass ? ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS
                            : ProtoMsg::HOMEWORK_TYPE_LEARNING_AFTER_CLASS);
    }
}
