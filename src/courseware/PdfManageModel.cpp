/*
 * Passes the registry's layout and teardown calls on to the record's window and deletes that
 * window with the record. A window already destroyed reads as null and is skipped.
 */
#include "courseware/PdfManageModel.h"

#include "courseware/PDFVC.h"

PdfManageModel::~PdfManageModel()
{
    delete pdfVC.data();
}

void PdfManageModel::relayoutWindow()
{
    if (pdfVC)
        pdfVC->refitWindow();
}

void PdfManageModel::teardownWindow()
{
    if (pdfVC)
        pdfVC->teardown();
}

std::shared_ptr<PdfManageModel> PdfManageModel::find(const QString &cid)
{
    return find(DocumentManager::shared().pdfList, cid);
}

std::shared_ptr<PdfManageModel> PdfManageModel::find(
    const QHash<QString, DocumentRecordPtr> &list, const QString &cid)
{
    // Null for an unknown id and for a record of another type alike.
    return std::dynamic_pointer_cast<PdfManageModel>(list.value(cid));
}
