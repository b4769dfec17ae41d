#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/DocumentManager.h"

#include <QPointer>
#include <QString>
#include <memory>

class HomeworkVC;

// One homework window in the classroom's registry: the last pages and title
// the room sent, and the window, which the record owns until the classroom
// is left.
class HomeworkModel : public DocumentRecord
{
public:
    HomeworkModel() = default;
    ~HomeworkModel() override;

    qint32 totalPage = 0;
    qint32 curPage = 0;
    QString cid;
    QString title;
    ProtoMsg::HomeworkType type = ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS;
    ProtoMsg::HomeworkStatus homeworkStatus = ProtoMsg::HOMEWORK_STATUS_DOING;
    QPointer<HomeworkVC> homeworkVC;

    void relayoutWindow() override;
    void teardownWindow() override;

    // The record of a homework key, or none.
    static std::shared_ptr<HomeworkModel> find(const QString &cid);
};
using HomeworkModelPtr = std::shared_ptr<HomeworkModel>;
