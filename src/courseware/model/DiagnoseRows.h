#pragma once

#include "courseware/model/DiagnoseModel.h"
#include "courseware/model/DocuModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The kinds of row of the diagnostic-lesson tree.
enum class DigCellKinds { mainTitleCell, chapterTitleCell, answerCell, reportCell };

// One visible row of the tree.
class DiagnoseDataModel
{
public:
    QString id;
    int chaperIndex = 0;
    int dignoseIndex = 0;
    std::optional<QString> name;
    DigCellKinds diagCellKind = DigCellKinds::mainTitleCell;
    bool chapterOpened = false;
    bool dignoseOpened = false;
    QStringList urlArr;
    DiagnoseChaperPtr chaper;
};
using DiagnoseDataModelPtr = std::shared_ptr<DiagnoseDataModel>;

// The tree's rows built from the courses: open courses show their chapters,
// and at most one chapter (the pressed one, when it is open) shows its two
// leaves.
namespace DiagnoseRows {
QList<DiagnoseDataModelPtr> collapsed(const QList<DiagnoseModelPtr> &courses);
QList<DiagnoseDataModelPtr> rebuild(
    const QList<DiagnoseModelPtr> &courses, const DiagnoseDataModel *pressedChapter);

// The document a leaf row opens: the answers ("答题"), one rendered picture
// per answered question under diagnoseBasePicURL, or the report ("报告"),
// its pictures. Course and chapter rows open nothing.
std::optional<DocuModel> leafDocument(
    const DiagnoseDataModel &row, const QString &diagnoseBasePicURL);
} // namespace DiagnoseRows
