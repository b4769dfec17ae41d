/*
 * Flattens the course tree into the list of visible rows and turns a leaf row into the document it
 * opens. The open state of courses lives in the course objects, but that of a chapter lives only
 * in the pressed row, which is why a rebuild needs that row. Rows share their chapter object with
 * the course, so a leaf reaches its answers and report without a lookup.
 */
#include "courseware/model/DiagnoseRows.h"

namespace DiagnoseRows {

// Ignores each course's opened flag and makes title rows only, in the order given.
QList<DiagnoseDataModelPtr> collapsed(const QList<DiagnoseModelPtr> &courses)
{
    QList<DiagnoseDataModelPtr> rows;
    for (const DiagnoseModelPtr &c : courses) {
        auto row = std::make_shared<DiagnoseDataModel>();
        row->name = c->diagCourseName;
        row->dignoseIndex = c->index;
        row->diagCellKind = DigCellKinds::mainTitleCell;
        rows.append(row);
    }
    return rows;
}

// Makes new row objects and leaves the courses untouched, so the caller must set opened on the
// course, or chapterOpened on the pressed row, before calling. With a null pressed row, open
// courses list their chapters but no leaves.
QList<DiagnoseDataModelPtr> rebuild(
    const QList<DiagnoseModelPtr> &courses, const DiagnoseDataModel *pressed)
{
    QList<DiagnoseDataModelPtr> rows;
    for (const DiagnoseModelPtr &c : courses) {
        auto course = std::make_shared<DiagnoseDataModel>();
        course->name = c->diagCourseName;
        course->dignoseIndex = c->index;
        course->diagCellKind = DigCellKinds::mainTitleCell;
        course->dignoseOpened = c->opened;
        rows.append(course);
        if (!c->opened)
            continue;
        for (int i = 0; i < c->chapters.size(); ++i) {
            const DiagnoseChaperPtr &h = c->chapters.at(i);
            auto chapter = std::make_shared<DiagnoseDataModel>();
            chapter->name = h->chapterName;
            chapter->diagCellKind = DigCellKinds::chapterTitleCell;
            chapter->chaperIndex = i;
            chapter->dignoseIndex = c->index;
            chapter->dignoseOpened = true;
            chapter->chaper = h;
            rows.append(chapter);
            // Only the chapter matching both indexes can open, so any other chapter closes on a
            // rebuild. A pressed course row has chaperIndex 0 by default and so matches its first
            // chapter, which stays closed as long as that row's chapterOpened is false.
            if (!pressed || pressed->dignoseIndex != c->index || pressed->chaperIndex != i)
                continue;
            chapter->chapterOpened = pressed->chapterOpened;
            if (!chapter->chapterOpened)
                continue;
            for (const auto &[name, kind] :
                {std::pair {QStringLiteral("答题"), DigCellKinds::answerCell},
                    std::pair {QStringLiteral("报告"), DigCellKinds::reportCell}}) {
                // Leaves keep the default indexes of 0, so they can't be traced back to their
                // course by number; the chapter pointer is what identifies them.
                auto leaf = std::make_shared<DiagnoseDataModel>();
                leaf->name = name;
                leaf->diagCellKind = kind;
                leaf->chaper = h;
                rows.append(leaf);
            }
        }
    }
    return rows;
}

// A leaf row without a chapter still gives a document, an empty one; no value means only that the
// row is not a leaf.
std::optional<DocuModel> leafDocument(const DiagnoseDataModel &row, const QString &base)
{
    if (row.diagCellKind != DigCellKinds::answerCell
        && row.diagCellKind != DigCellKinds::reportCell)
        return std::nullopt;
    DocuModel d;
    const DiagnoseChaper *h = row.chaper.get();
    if (row.diagCellKind == DigCellKinds::reportCell) {
        if (h) {
            const StudentReportArchivesDTO &s = h->studentReportArchivesDTO;
            d.fileName = QStringLiteral("诊断课报告");
            d.fileID = s.id;
            d.studentId = s.studentId;
            for (const QString &url : s.pictureUrls)
                d.convertFileUrlList.append(url);
        }
        return d;
    }
    if (h) {
        d.fileID = h->homeworkId;
        d.fileName = h->chapterName;
        d.studentId = h->studentReportArchivesDTO.studentId;
        // The parameters are joined straight onto base, so it must already end where a parameter
        // can begin. Subject 7 of homework 9 gives base followed by
        // "hworkSubjectId=7&homeworkId=9".
        for (const SubjectAndAnswer &a : h->homeworkSubject.subjectAndAnswers)
            d.convertFileUrlList.append(base + QStringLiteral("hworkSubjectId=")
                + a.homeworkSubjectId + QStringLiteral("&homeworkId=") + h->homeworkId);
    }
    return d;
}

} // namespace DiagnoseRows
