/*
 * Checks how file records become DocuModel objects and how their kind is settled. The model reads
 * a record key by key and falls back to a default where a value has the wrong JSON type, but it
 * leaves the kind empty. LessonDocuments fills the kind in from the file's address or name, for a
 * lesson's stored file list as well as for a server reply. DocumentKinds separately maps raw
 * numbers to enum values.
 */
#include "courseware/model/DocuModel.h"
#include "courseware/model/DocumentKinds.h"
#include "courseware/model/LessonDocuments.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// A top-level array stays an array, which lets the tests feed the model and the list reader input
// of the wrong shape too.
QJsonValue parse(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}
} // namespace

// Wrong kinds are not converted: the number 42 does not become the id "42", the text "3" does not
// become status 3, a single string is not a list of one page, and 2.5 is not rounded. An array in
// place of the record leaves all defaults.
TEST(DocuModel, JsonTable)
{
    struct Row
    {
        const char *json;
        QString fileName, fileUrl, fileID;
        qsizetype pages;
        bool hasConvert, uploadStatus;
        qint64 fileStatus;
        QString reason;
    };
    const Row rows[] = {
        {R"({"id":"42"})", "", "", "42", 0, false, false, 0, ""},
        {R"({"fileName":"a.pdf","fileUrl":"http://h/a.pdf","id":"7","convertFileUrlList":["p1","p2"],
            "hasConvert":true,"uploadStatus":true,"fileStatus":3,"pptConvertErrorReason":"bad"})",
            "a.pdf", "http://h/a.pdf", "7", 2, true, true, 3, "bad"},
        // Keys of another kind keep their defaults.
        {R"({"fileName":5,"id":42,"convertFileUrlList":"p1","hasConvert":"yes","fileStatus":"3"})",
            "", "", "", 0, false, false, 0, ""},
        {R"({"fileStatus":2.5})", "", "", "", 0, false, false, 0, ""},
        {R"([1,2])", "", "", "", 0, false, false, 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        const DocuModel d(parse(row.json));
        EXPECT_EQ(d.fileName, row.fileName);
        EXPECT_EQ(d.fileUrl, row.fileUrl);
        EXPECT_EQ(d.fileID, row.fileID);
        EXPECT_EQ(d.convertFileUrlList.size(), row.pages);
        EXPECT_EQ(d.hasConvert, row.hasConvert);
        EXPECT_EQ(d.uploadStatus, row.uploadStatus);
        EXPECT_EQ(d.fileStatus, row.fileStatus);
        EXPECT_EQ(d.pptConvertErrorReason, row.reason);
        EXPECT_EQ(d.coursewareType, ProtoMsg::COURSEWARE_TYPE_STANDARD);
        // The type stays empty even for the record named a.pdf, so whoever builds a model this way
        // has to set the kind before opening it.
        EXPECT_TRUE(d.type.isEmpty());
        EXPECT_EQ(d.curPage, 0);
    }
}

// The two mappings treat unknown numbers differently: documentType gives no value outside 0 to 2,
// while fileType takes 5 as diagnose, just like 1.
TEST(DocumentKinds, RawValues)
{
    EXPECT_EQ(DocumentKinds::documentType(0), DocumentType::pdf);
    EXPECT_EQ(DocumentKinds::documentType(1), DocumentType::ppt);
    EXPECT_EQ(DocumentKinds::documentType(2), DocumentType::lecture);
    EXPECT_FALSE(DocumentKinds::documentType(3));
    EXPECT_FALSE(DocumentKinds::documentType(-1));
    EXPECT_EQ(DocumentKinds::fileType(0), DocumentFileType::pdf);
    EXPECT_EQ(DocumentKinds::fileType(1), DocumentFileType::diagnose);
    EXPECT_EQ(DocumentKinds::fileType(5), DocumentFileType::diagnose);
}

// The lesson's own courseware heads the list when coursewareType is 0 or 2; with 1, 4 or no type
// the list holds the attached files alone.
TEST(LessonDocuments, NativeListTable)
{
    struct Row
    {
        std::optional<qint64> coursewareType;
        std::optional<QString> name;
        QStringList names; // the list's file names
        QStringList types;
    };
    // The last entry is not a map. It still yields an item, with empty name and type, so the list
    // keeps one item per entry.
    const QVariantList files {
        QVariantMap {{"fileName", "deck"}, {"fileUrl", "http://h/deck.pptx"}, {"id", "f1"},
            {"fileStatus", 2}},
        QVariantMap {{"fileName", "book"}, {"fileUrl", "http://h/book.pdf"}, {"id", "f2"}},
        QVariantMap {{"fileName", "odd"}, {"fileUrl", "http://h/odd.doc"}, {"id", "f3"}},
        QVariant(QStringLiteral("broken")),
    };
    const QStringList fileNames {"deck", "book", "odd", ""};
    // The .pptx address gives the kind .ppt, and the .doc address gives none, yet its file stays
    // in the list.
    const QStringList fileTypes {".ppt", ".pdf", "", ""};
    // A missing courseware name is replaced by a placeholder text, so the first item is never
    // blank.
    const Row rows[] = {
        {0, QStringLiteral("Lecture"), QStringList {"Lecture"} + fileNames,
            QStringList {".kvxcw"} + fileTypes},
        {0, std::nullopt, QStringList {"未知"} + fileNames, QStringList {".kvxcw"} + fileTypes},
        {2, std::nullopt, QStringList {"未知"} + fileNames, QStringList {".kvxcw"} + fileTypes},
        {1, QStringLiteral("x"), fileNames, fileTypes},
        {4, QStringLiteral("x"), fileNames, fileTypes},
        {std::nullopt, QStringLiteral("x"), fileNames, fileTypes},
    };
    for (const Row &row : rows) {
        ScheduleDetailmodel lesson;
        lesson.coursewareType = row.coursewareType;
        lesson.coursewareName = row.name;
        lesson.coursewareId = QStringLiteral("cw1");
        lesson.paperId = QStringLiteral("pp1");
        lesson.liveTeachFileList = files;
        const QList<DocuModelPtr> list = LessonDocuments::nativeList(lesson);
        QStringList names, types;
        for (const DocuModelPtr &d : list) {
            names << d->fileName;
            types << d->type;
        }
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(types, row.types);
        // Type 2 takes its id from paperId, not from coursewareId, and is marked as a paper though
        // its type is still .kvxcw. An empty optional compares unequal to 2, so the row without a
        // type skips this.
        if (row.coursewareType == 2) {
            EXPECT_EQ(list.first()->fileID, "pp1");
            EXPECT_EQ(list.first()->coursewareType, ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
        }
    }
    // No lesson at all is accepted and gives an empty list.
    EXPECT_TRUE(LessonDocuments::nativeList(std::nullopt).isEmpty());
    ScheduleDetailmodel lesson;
    lesson.liveTeachFileList = files;
    // This lesson has no coursewareType, so position 0 is the first attached file and not the
    // lecture.
    const auto list = LessonDocuments::nativeList(lesson);
    EXPECT_EQ(list.at(0)->fileStatus, 2);
    EXPECT_EQ(list.at(0)->fileID, "f1");
}

TEST(LessonDocuments, ReplyItemsTakeTheirKindFromTheirAddressOrElseTheirName)
{
    // The attachment replies name no kind: without one nothing would open.
    // A file served from an address without an extension says what it is
    // by its name; the address wins where it says.
    const auto list = LessonDocuments::items(parse(R"([{"id":"1","fileUrl":"h/a.pdf"},
        {"id":"2","fileUrl":"h/b.pptx"},{"id":"3","fileUrl":"h/c.mp4"},{"id":"4"},
        {"id":"5","fileUrl":"h/file?id=5","fileName":"讲义.pdf"},
        {"id":"6","fileUrl":"h/file/6","fileName":"实验 视频.MP4"},
        {"id":"7","fileUrl":"h/file/7","fileName":"课件.pptx"},
        {"id":"8","fileUrl":"h/file/8","fileName":"朗读.mp3"},
        {"id":"9","fileUrl":"h/file/9","fileName":"解题步骤.docx"},
        {"id":"10","fileUrl":"h/file/10","fileName":"a.pdf.zip"},
        {"id":"11","fileUrl":"h/file/11","fileName":"无扩展名"},
        {"id":"12","fileUrl":"h/d.mp3","fileName":"e.pdf"},
        {"id":"13","fileName":"f.pdf"}])"));
    QStringList types;
    for (const DocuModelPtr &d : list)
        types << d->type;
    // The kinds follow the thirteen records in order. The name's case is ignored (.MP4 gives .mp4)
    // and its last extension counts, so a.pdf.zip has no kind. Record 12 is .mp3 because its
    // address beats its .pdf name; record 4 has neither and is kept without a kind.
    EXPECT_EQ(types,
        (QStringList {".pdf", ".ppt", ".mp4", "", ".pdf", ".mp4", ".ppt", ".mp3", "", "", "",
            ".mp3", ".pdf"}));
    // A single record outside an array is not taken as a list of one.
    EXPECT_TRUE(LessonDocuments::items(parse(R"({"id":"1"})")).isEmpty());
}
