#pragma once

#include "courseware/model/DocuModel.h"
#include "courseware/model/DocumentKinds.h"
#include "whiteboard/DocumentManager.h"

#include <QPointer>
#include <QString>
#include <memory>

class LectureVC;
class PDFVC;

// One open PDF or diagnostic report: the last page and total the room
// sent, and the window, which the record owns until the classroom is left.
class PdfManageModel : public DocumentRecord
{
public:
    PdfManageModel() = default;
    ~PdfManageModel() override;

    QString studentid;
    DocumentFileType documentType = DocumentFileType::pdf;
    qint32 totalPage = 0;
    qint32 curPage = 0;
    QString fileName;
    QString fileUrl;
    QString fileID;
    DocumentType type = DocumentType::pdf;
    QPointer<PDFVC> pdfVC;
    QPointer<LectureVC> lectureVC; // a lecture's window, also its pdfVC
    qint32 curStep = 0;
    DocuModelPtr documodel;
    bool isResetStep = false;

    void relayoutWindow() override;
    void teardownWindow() override;

    // The record of a control id in the registry's PDF list, or none.
    static std::shared_ptr<PdfManageModel> find(const QString &cid);
    // The same in another of the registry's lists (slides, lectures).
    static std::shared_ptr<PdfManageModel> find(
        const QHash<QString, DocumentRecordPtr> &list, const QString &cid);
};
using PdfManageModelPtr = std::shared_ptr<PdfManageModel>;
