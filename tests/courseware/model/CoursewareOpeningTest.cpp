#include "courseware/model/CoursewareOpening.h"

#include <gtest/gtest.h>

TEST(CoursewareOpening, KindTable)
{
    using A = CoursewareOpen::Action;
    using C = ProtoMsg::WindowControl;
    struct Row
    {
        QString type, homeworkType;
        A action;
        C::ContentCase content;
        QString notice;
    };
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
        d.curPage = 2;
        d.convertFileUrlList = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        const CoursewareOpen open = CoursewareOpening::ordinaryOpen(d);
        EXPECT_EQ(open.action, row.action);
        EXPECT_EQ(open.notice, row.notice);
        if (row.action != A::send && row.action != A::playAndSend)
            continue;
        const C &w = open.windowControl;
        EXPECT_EQ(w.content_case(), row.content);
        EXPECT_EQ(w.wid(), "f9");
        EXPECT_EQ(w.windowstatus(), ProtoMsg::WINDOW_STATUS_OPEN);
        if (row.content == C::kDocument) {
            const bool diag = row.type.startsWith(".diag");
            EXPECT_EQ(w.document().controltype(), ProtoMsg::DCT_OPEN);
            EXPECT_EQ(w.document().current(), 2u);
            EXPECT_EQ(w.document().total(), 3u);
            EXPECT_FALSE(w.document().has_uri());
            EXPECT_EQ(
                w.document().documenttype(), diag ? ProtoMsg::DT_DIAGCOURSE : ProtoMsg::DT_PDF);
            EXPECT_EQ(w.document().has_studentid(), diag);
            EXPECT_TRUE(open.keepsDocument);
        }
        if (row.content == C::kCourseware) {
            EXPECT_EQ(w.courseware().coursewaretype(),
                row.type == ".subject" ? ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER
                                       : ProtoMsg::COURSEWARE_TYPE_STANDARD);
        }
        if (row.content == C::kPpt) {
            EXPECT_EQ(w.ppt().uri(), "http://h/x");
        }
    }
}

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
