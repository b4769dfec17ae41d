#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <memory>

// A courseware item of the document lists, the pickers and the web pages.
// Shared by reference: the list, the picker's choice and the open record see
// the same item.
class DocuModel
{
public:
    DocuModel() = default;
    // The keys a reply carries; a missing key or one of another kind keeps
    // its default. Never fails.
    explicit DocuModel(const QJsonValue &json);

    QString paramText;
    QString studentName;
    QString studentId;
    QString fileName;
    QString fileUrl;
    QString fileID;
    QVariantList convertFileUrlList;
    bool isCheck = false;
    bool hasConvert = false;
    bool uploadStatus = false;
    qint32 currentStep = 0;
    qint32 curPage = 0;
    qint32 totalPage = 0;
    qint64 fileStatus = 0;
    QString pptConvertErrorReason;
    QString type; // ".pdf", ".kvxcw", ...: set by whoever builds the item
    QString homeworkType;
    ProtoMsg::CoursewareType coursewareType = ProtoMsg::COURSEWARE_TYPE_STANDARD;
};

using DocuModelPtr = std::shared_ptr<DocuModel>;
