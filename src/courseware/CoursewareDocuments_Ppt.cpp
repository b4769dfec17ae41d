// Slide decks: the room's deck controls applied to their windows.
#include "courseware/CoursewareDocuments.h"

#include "app/shell/Global.h"
#include "classroom/LiveRoomVC.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelSocketMsgDispatch.h"

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Overwrites all six fields whatever the message's kind, so the record mirrors the last message
// received for its deck.
void copyInto(PdfManageModel &record, const ProtoMsg::PptControl &msg)
{
    record.curPage = msg.currentpage();
    record.totalPage = msg.totalpage();
    record.fileID = text(msg.cid());
    record.fileName = text(msg.title());
    record.fileUrl = text(msg.uri());
    record.curStep = msg.currentstep();
}

// The fallback serves the title label only; copyInto stores an empty title as it came.
QString titleOf(const ProtoMsg::PptControl &msg)
{
    return msg.title().empty() ? QStringLiteral("PPT") : text(msg.title());
}

void logTarget(const ProtoMsg::PptControl &msg)
{
    consoleLog(QStringLiteral("socket目标页") + QString::number(msg.currentpage())
        + QStringLiteral(",\nsocket目标步骤") + QString::number(msg.currentstep()));
}

} // namespace

// Applies one control message to the deck named by its cid. Only an open can create a record and a
// window; the other kinds find vc null for an unknown deck and do nothing.
void CoursewareDocuments::receivePPTControlMsg(const ProtoMsg::PptControl &msg)
{
    if (!m_room)
        return;
    PdfManageModelPtr record = PPTVC::record(text(msg.cid()));
    if (record)
        copyInto(*record, msg);
    // The record may outlive its window. A null pdfVC gives a null vc, which each case tests
    // before use.
    PPTVC *vc = record ? qobject_cast<PPTVC *>(record->pdfVC.data()) : nullptr;
    switch (msg.controltype()) {
    case ProtoMsg::PCT_OPEN: {
        if (!record) {
            record = std::make_shared<PdfManageModel>();
            copyInto(*record, msg);
            record->type = DocumentType::ppt;
            // If no window can be made, the new record is not listed either, since createPptWindow
            // registers it only after its check. The next open then starts afresh.
            vc = createPptWindow(record, msg);
        }
        if (!vc)
            return;
        vc->bottomBar()->setCurrentPage(float(msg.currentpage()));
        vc->headBar()->titleLabel()->setText(titleOf(msg));
        if (!vc->view()->parentWidget())
            vc->startPPTTimer();
        showOpened(vc);
        logTarget(msg);
        vc->loadPPT(record, msg.currentpage());
        vc->tempCurPage = msg.currentpage();
        vc->tempCurStep = msg.currentstep();
        vc->setTotalPageText(QString::number(msg.totalpage()));
        // A total of 0 means unknown, so refreshNum is called later on to fill in the number.
        if (msg.totalpage() == 0) {
            // The teacher's own open carries no total: the player tells it.
            vc->tempCurPage = msg.currentpage();
            vc->tempCurStep = msg.currentstep();
            DelayedCall::restart(
                vc, QStringLiteral("refreshNum"), 5000, [vc] { vc->refreshNum(); });
        }
        return;
    }
    case ProtoMsg::PCT_CLOSE:
        // The poll goes on; an open shows the window again.
        if (vc && vc->view()->parentWidget()) {
            vc->view()->hide();
            vc->view()->setParent(nullptr);
        }
        return;
    case ProtoMsg::PCT_MOVED:
        if (vc)
            vc->applyRemoteFrame(msg.x(), msg.y(), 0, 0);
        return;
    case ProtoMsg::PCT_MAXIMIZED:
        // The state is changed only when it differs, so a repeated maximise or restore has no
        // effect.
        if (vc && !vc->scaleTemp())
            vc->setScaleTemp(true);
        return;
    case ProtoMsg::PCT_NORMALIZED:
        if (vc && vc->scaleTemp())
            vc->setScaleTemp(false);
        return;
    case ProtoMsg::PCT_CHANGED:
        logTarget(msg);
        if (!vc)
            return;
        // A closed deck follows page changes too, as its vc is still there, but nothing in this
        // case shows it. For page 3, step 2, the bar gets 3, page 3 is loaded, and tempCurPage and
        // tempCurStep end as 3 and 2.
        vc->bottomBar()->setCurrentPage(float(msg.currentpage()));
        vc->loadPPT(record, msg.currentpage());
        vc->tempCurPage = msg.currentpage();
        vc->tempCurStep = msg.currentstep();
        vc->headBar()->titleLabel()->setText(titleOf(msg));
        return;
    case ProtoMsg::PCT_REFRESH:
        if (!vc)
            return;
        vc->reloadPlayer();
        return;
    default:
        return;
    }
}

PPTVC *CoursewareDocuments::createPptWindow(
    const PdfManageModelPtr &record, const ProtoMsg::PptControl &msg)
{
    // Without the layout's full area there is nowhere to place a window. Returning before anything
    // is built leaves no half-registered deck.
    if (!LiveRoomVLayoutManager::shared().fullArea)
        return nullptr;
    auto *vc = new PPTVC();
    placeNewWindow(vc, LiveRoomViewSizeManager::shared().pptWindow);
    attachNewWindow(vc);
    vc->cid = text(msg.cid());
    record->pdfVC = vc;
    // Listed under the message's cid, the same id by which receivePPTControlMsg looks a deck up.
    // The cid must therefore be set on vc before this line.
    DocumentManager::shared().pptList.insert(vc->cid, record);
    showNewWindow(vc, BaseWindowViewType::ppt_w);
    return vc;
}
