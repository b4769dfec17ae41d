// The classroom's web document viewer: opened by the tool bar's cloud-file
// tool in its own window, closed by what is chosen in it and by the leave.
#include "courseware/CoursewareDocuments.h"

#include "app/shell/Global.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/model/ClassRoomDataEntity.h"
#include "courseware/WebDocuWindow.h"
#include "whiteboard/DocumentManager.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const QString kWebFile = QStringLiteral("webFile");
}

WebDocumentVC *CoursewareDocuments::webDocumentVC() const
{
    return qobject_cast<WebDocumentVC *>(DocumentManager::shared().fileWebViewList.value(kWebFile));
}

void CoursewareDocuments::openCloudFileWindow()
{
    if (!m_room)
        return;
    auto *vc = new WebDocumentVC(Global::shared().isStudyHubRoom);
    vc->delegate = this;
    if (!m_room->studentArr.isEmpty()) {
        vc->studentId = m_room->studentArr.first().studentId;
        vc->studentName = m_room->studentArr.first().name;
    }
    std::optional<ScheduleDetailmodel> arrangement;
    if (m_room->classRoomDataEnity && m_room->classRoomDataEnity->arrangementInfoModel)
        arrangement = m_room->classRoomDataEnity->arrangementInfoModel;
    else
        arrangement = m_room->entity;
    const auto orZero
        = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("0"); };
    vc->arrangementId = orZero(arrangement ? arrangement->tableId : std::nullopt);
    vc->courseId = orZero(arrangement ? arrangement->courseId : std::nullopt);
    vc->segmentId = orZero(arrangement ? arrangement->gradeSegmentId : std::nullopt);
    vc->tableId = arrangement ? arrangement->tableId.value_or(QString()) : QString();
    // The previous viewer gives way; a chosen file closes it again.
    if (WebDocumentVC *old = webDocumentVC(); old && old != vc)
        old->deleteLater();
    DocumentManager::shared().fileWebViewList.insert(kWebFile, vc);

    if (!m_webDocuWC)
        m_webDocuWC = new WebDocuWC(m_room);
    m_webDocuWC->setContentViewController(vc);
    // (Wb − 760, Hb − 580) from the screen's bottom left, in the classroom's
    // screen.
    QWidget *root = m_room->view();
    const QScreen *screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    const int x = area.left() + root->width() - 760;
    const int top = area.bottom() + 1 - (root->height() - 580) - 580;
    m_webDocuWC->showAt(QRect(std::max(area.left(), x), std::max(area.top(), top), 640, 580));
}
