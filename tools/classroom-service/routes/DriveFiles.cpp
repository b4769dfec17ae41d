/*
 * Holds the cloud drive's file lists as JSON text and answers questions about them by id. The
 * drive's pages put the same text straight into their script, so a list has to be valid JSON and
 * valid script at once. The lookups parse the lists again at each call and keep no state, so a
 * changed record shows in the pages and the lookups alike.
 */
#include "classroom-service/routes/DriveFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace DriveFiles {

QString resourceRecords()
{
    // Each uri is relative and has no leading slash, since the page puts its origin and a slash in
    // front. Records without a uri are passed on as they are.
    return QStringLiteral(
        R"([{"type":".pdf","id":"drive-101","name":"第一单元讲义.pdf","uri":"web/client/skydrive/files/handout.pdf"},
{"type":".pdf","id":"drive-102","name":"期中复习提纲.pdf","uri":"web/client/skydrive/files/review.pdf"},
{"type":".ppt","id":"drive-103","name":"分数的认识.ppt","uri":"web/client/skydrive/files/fractions.ppt"},
{"type":".mp4","id":"drive-104","name":"课堂实验.mp4","uri":"media/lesson.mp4"},
{"type":".mp3","id":"drive-105","name":"课文朗读.mp3","uri":"media/song.mp3"},
{"type":".kvxcw","id":"cw-drive-106","name":"讲义：小数乘法","coursewareType":0},
{"type":".kvxcw","id":"pp-drive-107","name":"试卷：小数乘法练习","coursewareType":2},
{"type":".diag.subject","id":"hw-drive-108","name":"诊断题：第3题","page":["s1","s2"]},
{"type":".hw","id":"hw-drive-109","name":"课后作业"}])");
}

QString reportRecords()
{
    return QStringLiteral(
        R"([{"type":".diag.report","id":"drive-201","name":"诊断报告 - 第一单元","uri":"web/client/skydrive/files/report.html","page":[]}])");
}

QString learnDataRecords()
{
    // A plain closing bracket right before a quote would end this raw string; the brackets in the
    // homework's name are full-width ones, which do not.
    return QStringLiteral(
        R"([{"type":".pdf","id":"drive-301","name":"个性化练习.pdf","uri":"web/client/skydrive/files/practice.pdf"},
{"type":".hw","id":"hwk-301","name":"课前小测（未批改）","homeworkType":"before_class"}])");
}

QStringList homeworkIds()
{
    QStringList ids;
    for (const QString &records : {resourceRecords(), learnDataRecords()}) {
        const QJsonArray list = QJsonDocument::fromJson(records.toUtf8()).array();
        for (const QJsonValue &value : list) {
            const QJsonObject record = value.toObject();
            // The type alone is not enough: hw-drive-109 is homework without a homeworkType and is
            // left out, so these lists give just hwk-301.
            if (record.value(QStringLiteral("type")).toString() == QLatin1String(".hw")
                && record.contains(QStringLiteral("homeworkType")))
                ids.append(record.value(QStringLiteral("id")).toString());
        }
    }
    return ids;
}

std::optional<QString> pdfPath(const QString &id)
{
    for (const QString &records : {resourceRecords(), learnDataRecords()}) {
        const QJsonArray list = QJsonDocument::fromJson(records.toUtf8()).array();
        for (const QJsonValue &value : list) {
            const QJsonObject record = value.toObject();
            // Id and type must both fit: drive-101 gives its handout.pdf address, while drive-103
            // is a .ppt and ends in nothing.
            if (record.value(QStringLiteral("id")).toString() == id
                && record.value(QStringLiteral("type")).toString() == QLatin1String(".pdf"))
                return record.value(QStringLiteral("uri")).toString();
        }
    }
    return std::nullopt;
}

// The first record with the id decides. A report such as drive-201 gets two addresses, ending in
// drive-201-1.png and drive-201-2.png, whatever its page list says; a diagnosed homework gets one
// for each entry of its page list, and an empty list would give no pages but still a result.
std::optional<QStringList> diagnosisPages(const QString &id, const QString &httpBase)
{
    for (const QString &records : {resourceRecords(), reportRecords()}) {
        const QJsonArray list = QJsonDocument::fromJson(records.toUtf8()).array();
        for (const QJsonValue &value : list) {
            const QJsonObject record = value.toObject();
            if (record.value(QStringLiteral("id")).toString() != id)
                continue;
            const QString type = record.value(QStringLiteral("type")).toString();
            QStringList pages;
            if (type == QLatin1String(".diag.report")) {
                // The report drawn as two pictures.
                for (int n = 1; n <= 2; ++n)
                    pages.append(
                        httpBase + QStringLiteral("files/diagnose/%1-%2.png").arg(id).arg(n));
            } else if (type == QLatin1String(".diag.subject")) {
                // One rendered picture per answered question, from the
                // picture service (plain http, as the service's is).
                QUrl base(httpBase);
                // Only the scheme changes; host, port and path stay those of httpBase, which has
                // to end in a slash for the joining below. hw-drive-108 gives two addresses, for
                // s1 and s2.
                base.setScheme(QStringLiteral("http"));
                for (const QJsonValue &subject : record.value(QStringLiteral("page")).toArray())
                    pages.append(base.toString()
                        + QStringLiteral("html2image/diagnose?hworkSubjectId=") + subject.toString()
                        + QStringLiteral("&homeworkId=") + id);
            } else {
                // The id is known but belongs to another kind of file, such as drive-101, so the
                // search ends here.
                return std::nullopt;
            }
            return pages;
        }
    }
    return std::nullopt;
}

} // namespace DriveFiles
