// The classroom's document lists: the lesson's teaching files, the lesson
// looked up again, the student's diagnostic lessons and the attachments of
// the question on the board.
#include "courseware/CoursewareDocuments.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "classroom/LiveRoomVC.h"
#include "core/DelayedCall.h"
#include "core/LeftToolType.h"
#include "core/Log.h"
#include "courseware/ArrangementImportVC.h"
#include "courseware/WebDocuWindow.h"
#include "courseware/model/LessonDocuments.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DocumentManager.h"

#include <QJsonArray>
#include <utility>

namespace {

// An invalid reply turns into JSON null, which the isArray tests in the callbacks below reject
// like any other value that is no list.
QJsonValue json(const QVariant &reply)
{
    return QJsonValue::fromVariant(reply);
}

// Puts a picker centred on the classroom, w x h, inside the base view.
void centre(QWidget *picker, QWidget *base, QWidget *root, int w, int h)
{
    // Qt hides a widget when its parent changes, so the show() below is needed even for a picker
    // that was visible. mapFrom needs root to be an ancestor of base, or base itself. With both at
    // one origin and 1000 x 700 in size, the centre is (499, 349) and a 400 x 300 picker lands at
    // (299, 199).
    picker->setParent(base);
    const QPoint c = base->mapFrom(root, root->rect().center());
    // A base smaller than the picker shrinks it: in a base 320 wide, a width of 400 becomes 320
    // and x can only be 0. The upper bounds below never drop under 0, as std::clamp needs a low
    // bound no greater than the high one.
    const int pw = std::min(w, base->width());
    const int ph = std::min(h, base->height());
    picker->setGeometry(std::clamp(c.x() - pw / 2, 0, std::max(0, base->width() - pw)),
        std::clamp(c.y() - ph / 2, 0, std::max(0, base->height() - ph)), pw, ph);
    picker->show();
    picker->raise();
}

} // namespace

// The completion runs only from the reply handler. Without a room or a lesson id the function
// returns and never calls it, so a caller must not count on hearing back.
void CoursewareDocuments::fetchMultiDocuments(const std::optional<ScheduleDetailmodel> &lesson,
    std::function<void(const MultiDocuments &)> completion)
{
    // Without the lesson's id there is nothing to ask: any stand-in id would
    // name another arrangement's files.
    if (!m_room || !lesson || !lesson->tableId || lesson->tableId->isEmpty()) {
        consoleLog(QStringLiteral("fetchMultiDocuments: 没有课次id"));
        return;
    }
    DJLayerView::showStatus(QStringLiteral("正在获取多文档数据"), m_room->view());
    const HttpRequest::LoadingScope loading(m_room->view());
    HttpRequest::shared().getTeachFileList({{QStringLiteral("arrangementId"), *lesson->tableId}},
        HttpRequest::guarded(m_room, [completion](const QVariant &reply) {
            MultiDocuments result {QList<DocuModelPtr>()};
            result.append(LessonDocuments::items(json(reply)));
            if (completion)
                completion(result);
        }));
}

// Searches the arrangements of the lesson's own day for its tableId, puts the fresh copy into
// room->entity and then fetches the files for it. A reply that is no list, or that lacks this
// lesson, leaves both the entity and letureObjArr as they were.
void CoursewareDocuments::refreshDocumentList()
{
    if (!m_room || !m_room->entity)
        return;
    // Ten characters cover the day part of a "YYYY-MM-DD hh:mm" text. The same day is sent as from
    // and to, and only page 1 is asked for.
    const QString day = m_room->entity->timeFrom.left(10);
    if (day.isEmpty())
        return;
    QPointer<LiveRoomVC> room = m_room;
    HttpRequest::shared().getTeacherArrangements(
        {{QStringLiteral("from"), day}, {QStringLiteral("to"), day}, {QStringLiteral("pageNo"), 1}},
        HttpRequest::guarded(room, [this, room](const QVariant &reply) {
            const QJsonValue lessons = json(reply);
            // The entity is tested again because the reply comes later, when the room may have
            // dropped its lesson; the loop below dereferences it.
            if (!lessons.isArray() || !room->entity)
                return;
            std::optional<ScheduleDetailmodel> fresh;
            for (const QJsonValue &v : lessons.toArray()) {
                ScheduleDetailmodel lesson(v);
                if (lesson.tableId == room->entity->tableId) {
                    fresh = lesson;
                    break;
                }
            }
            if (!fresh)
                return;
            // The new copy must be in place before the fetch, which takes its id from it. The
            // viewer gets its tableId only after the files have come.
            room->entity = fresh;
            fetchMultiDocuments(room->entity, [this, room](const MultiDocuments &result) {
                letureObjArr = result.value(0);
                // An unknown key gives null and qobject_cast passes null through, so with no
                // viewer registered the update is skipped.
                auto *web = qobject_cast<WebDocumentVC *>(
                    DocumentManager::shared().fileWebViewList.value(QStringLiteral("webFile")));
                if (web && room->entity && room->entity->tableId)
                    web->tableId = *room->entity->tableId;
            });
        }));
}

void CoursewareDocuments::refreshDiagnoseLessons()
{
    loadDiagnoseLessons(true);
}

// Each request takes the next generation number and only the newest one's answer counts. With
// requests 4 and 5 both out, the answer to 4 finds m_diagnoseGeneration at 5 and returns before
// touching the list or the flags; the failure handler makes the same test.
void CoursewareDocuments::loadDiagnoseLessons(bool withOverlay)
{
    // Without a lesson no request follows, so no overlay either: nothing
    // would take it down.
    if (!m_room || !m_room->entity) {
        consoleLog(QStringLiteral("refreshDiagnoseLessons: 没有课次"));
        // A flag left set would block later presses: openDiagnoseList sends no request while it is
        // true.
        m_showDiagnoseWhenLoaded = false;
        return;
    }
    if (withOverlay)
        DJLayerView::showStatus(QStringLiteral("正在刷新诊断课数据"), m_room->view());
    const auto &ids = m_room->entity->studentIdList;
    const QString studentId = ids && !ids->isEmpty() ? ids->first() : QString();
    QPointer<LiveRoomVC> room = m_room;
    const int generation = ++m_diagnoseGeneration;
    // A quiet refresh serves no box: another one showing stays.
    const HttpRequest::LoadingScope loading(withOverlay ? m_room->view() : nullptr);
    HttpRequest::shared().getStudentReport({{QStringLiteral("studentId"), studentId}},
        HttpRequest::guarded(room,
            [this, generation](const QVariant &reply) {
                if (generation != m_diagnoseGeneration)
                    return;
                // Set for an empty answer too. openDiagnoseList can then tell "none exist" from
                // "not asked yet" and stops asking at each press.
                m_diagnoseAnswered = true;
                diagnoseArr = DiagnoseModels::courses(json(reply));
                diagnoseLessonsLoaded();
            }),
        HttpRequest::guarded(room, [this, generation](const QVariant &reason) {
            if (generation != m_diagnoseGeneration)
                return;
            // The service has none for the student: the list empties. A
            // failed exchange is told and keeps the lessons that were right.
            if (reason.isValid()) {
                failureNotice(QStringLiteral("诊断课数据加载失败，请稍后重试"));
                // The waiting press is dropped, but m_diagnoseAnswered is left alone: if no answer
                // has ever come, the next press asks again.
                m_showDiagnoseWhenLoaded = false;
                return;
            }
            m_diagnoseAnswered = true;
            diagnoseArr.clear();
            diagnoseLessonsLoaded();
        }));
}

SubjectAttachVC *CoursewareDocuments::subjectAttachV()
{
    // One picker serves every question, so loadSubjectAttachments has to clear the previous
    // selection when it fills in new attachments.
    if (!m_subjectAttachV) {
        m_subjectAttachV = new SubjectAttachVC();
        m_subjectAttachV->delegate = this;
    }
    return m_subjectAttachV;
}

void CoursewareDocuments::loadSubjectAttachments()
{
    if (!m_room)
        return;
    const auto &current = m_room->currentEntity;
    if (!current || !current->has_subject() || current->subject().subjectid().empty()) {
        notice(QStringLiteral("未找到题目附件"), 1);
        return;
    }
    QPointer<LiveRoomVC> room = m_room;
    HttpRequest::shared().getSubjectAttachment(
        QString::fromStdString(current->subject().subjectid()),
        HttpRequest::guarded(room, [this, room](const QVariant &reply) {
            const QJsonValue list = json(reply);
            if (!list.isArray())
                return;
            SubjectAttachVC *picker = subjectAttachV();
            // A picker that already has a parent keeps its place; only a detached one is centred
            // anew.
            if (!picker->view()->parentWidget())
                centre(picker->view(), room->liveRoomBaseV(), room->view(), 400, 300);
            picker->view()->raise();
            picker->dataArr = LessonDocuments::items(list);
            picker->resetSelection();
            picker->reloadTable();
        }));
}

void CoursewareDocuments::webDocumentFailed()
{
    if (!m_room)
        return;
    notice(QStringLiteral("web加载失败? 即将打开native课件列表"));
    if (auto *page = qobject_cast<QWidget *>(
            DocumentManager::shared().fileWebViewList.value(QStringLiteral("webFile")))) {
        // The page leaves its window before closeAll because Qt destroys child widgets together
        // with their parent. Detached, it outlives a window that gets deleted.
        page->hide();
        page->setParent(nullptr);
    }
    // No empty window stays behind on the screen.
    WebDocuWindow::closeAll();
    QPointer<LiveRoomVC> room = m_room;
    // The room may be destroyed or closed before the delayed call runs, so the lambda holds it
    // weakly and checks for both.
    DelayedCall::perform(room, QStringLiteral("openNativeDocuV"), 2000, [room] {
        if (room && !room->isClosed())
            room->neighbours().documents->openDocumentList();
    });
}

// The diagnostic-lesson window -------------------------------------------------

DiagnoseVC *CoursewareDocuments::diagnoseV()
{
    if (!m_diagnoseV) {
        m_diagnoseV = new DiagnoseVC();
        m_diagnoseV->delegate = this;
    }
    return m_diagnoseV;
}

// True means the window is shown at once. False covers two cases: there are no lessons, or a
// request is under way and diagnoseLessonsLoaded will open the window later.
bool CoursewareDocuments::openDiagnoseList()
{
    if (!m_room)
        return false;
    if (!diagnoseArr.isEmpty()) {
        showDiagnoseList();
        return true;
    }
    // None known yet: the list fills only from its own window's refresh,
    // which cannot open while it is empty. Ask now and open it when the
    // lessons come, so the first press shows them.
    if (!m_diagnoseAnswered && m_room->entity) {
        // The flag also marks the request as pending, so a second press in the meantime sends
        // nothing.
        if (!m_showDiagnoseWhenLoaded) {
            m_showDiagnoseWhenLoaded = true;
            loadDiagnoseLessons(true);
        }
        return false;
    }
    notice(QStringLiteral("无诊断课"), 1);
    return false;
}

// Two facts decide: whether a press is waiting (asked) and whether the window has a parent (open).
// A waiting press shows the window, an open window alone is refilled without being raised, and
// with neither a quiet refresh opens nothing.
void CoursewareDocuments::diagnoseLessonsLoaded()
{
    // Reading the flag clears it, so one press opens the window once and later refreshes do not.
    const bool asked = std::exchange(m_showDiagnoseWhenLoaded, false);
    // The panel open shows what its refresh brought, in place.
    const bool open = m_diagnoseV && m_diagnoseV->view()->parentWidget();
    if ((!asked && !open) || !m_room)
        return;
    if (diagnoseArr.isEmpty()) {
        notice(QStringLiteral("无诊断课"), 1);
        return;
    }
    if (open && !asked) {
        fillDiagnoseList();
        return;
    }
    showDiagnoseList();
    // openDiagnoseList already returned false for this press, so the tool index is set here, once
    // the window is up.
    m_room->leftToolIndex = int(LeftToolType::diagnose);
}

// Callers must have checked m_room, which is dereferenced here without a test.
void CoursewareDocuments::showDiagnoseList()
{
    DiagnoseVC *window = diagnoseV();
    if (!window->view()->parentWidget())
        centre(window->view(), m_room->liveRoomBaseV(), m_room->view(), 400, 300);
    // Documents opened since may cover it: the press brings it up.
    window->view()->raise();
    // Filling comes last because the adapter sizes its cells from the table's viewport, so the
    // window should have its size by then.
    fillDiagnoseList();
}

void CoursewareDocuments::fillDiagnoseList()
{
    DiagnoseVC *window = diagnoseV();
    window->dataArr = diagnoseArr;
    window->adapter()->setModels({});
    // Numbered from 0 before the rows are built: the adapter finds a pressed row's course by its
    // position in this same list.
    for (int i = 0; i < diagnoseArr.size(); ++i)
        diagnoseArr.at(i)->index = i;
    window->adapter()->setModels(diagnoseArr);
}

void CoursewareDocuments::openArrangementImport(const DocuModelPtr &document)
{
    if (!m_room)
        return;
    const QString wid = document ? document->fileID : QString();
    // Taken by reference, so the insert below reaches the shared list. Its key is the file id,
    // which gives one window per document.
    auto &windows = BaseWindowView::windowList();
    QWidget *base = m_room->liveRoomBaseV();
    if (BaseWindowView *window = windows.value(wid)) {
        // Shown again as it was, without loading it again.
        if (!window->parentWidget()) {
            window->setParent(base);
            window->show();
        }
        window->raise();
        return;
    }
    auto *vc = new ArrangementImportVC();
    BaseWindowView *view = vc->view();
    view->setWindowFrame(LiveRoomVLayoutManager::shared().maximisedFrame());
    view->wid = wid;
    view->winType = BaseWindowViewType::general;
    windows.insert(wid, view);
    view->setParent(base);
    view->show();
    view->raise();
    vc->loadImportPage(document);
    vc->delegate = this;
}
