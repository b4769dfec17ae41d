// The tool bar's tools: the canvases' drawing mode, the cursor, open texts
// finished first, and each tool's own effect.
#include "classroom/LiveRoomVC.h"

#include "app/shell/Global.h"
#include "classroom/model/ToolActionRules.h"
#include "core/ClassTool.h"
#include "panels/LeftToolView.h"
#include "signalling/ZelRoomSocket.h"

using namespace ToolActionRules;

void LiveRoomVC::handleToolAction(LeftToolType tool)
{
    const ToolAction action = toolAction(tool);
    Global &global = Global::shared();
    global.drawCursor
        = action.arrowCursor ? QCursor(Qt::ArrowCursor) : QCursor(global.image(), 0, 17);
    if (action.commitsTexts)
        m_neighbours.board->commitEditingTextFields();
    if (action.drawType) {
        currentType = *action.drawType;
        m_neighbours.board->setDrawType(currentType);
    }
    switch (action.effect) {
    case ToolEffect::deleteSelection:
        m_neighbours.board->deleteSelection();
        break;
    case ToolEffect::permission: {
        global.manalPermission = !global.manalPermission;
        ProtoMsg::PermissionControl msg;
        msg.set_allpermission(global.manalPermission);
        ZelRoomSocket::sharedSocket().sendPermissionControl(msg);
        break;
    }
    case ToolEffect::cloudFile:
    case ToolEffect::diagnose:
    case ToolEffect::roster:
    case ToolEffect::lianmai:
        // Their windows belong to panels still to come.
        break;
    case ToolEffect::none:
        break;
    }
    leftToolIndex = int(tool);
}

LeftToolView *LiveRoomVC::leftToolView()
{
    if (!m_leftToolView) {
        const auto &arrangement
            = classRoomDataEnity ? classRoomDataEnity->arrangementInfoModel : std::nullopt;
        const bool hasChat = arrangement && arrangement->classType && *arrangement->classType == 0;
        const int height = hasChat ? 440 : 400;
        m_leftToolView = new LeftToolView(QRect(10, 20, 44, height), hasChat, view());
        const int shown = height + (Global::shared().isStudyHubRoom ? 40 : 0);
        m_leftToolView->resize(44, shown);
        m_leftToolView->handleToolAction = [this](LeftToolType tool) { handleToolAction(tool); };
        m_leftToolView->show();
    }
    return m_leftToolView;
}

void LiveRoomVC::toolShotCut()
{
    const ShortcutAction action = shortcutAction(ClassTool::shared().toolType);
    if (action.shape) {
        Global::shared().chooseGraphBtn = *action.shape;
        currentType = drawTypeForShape(*action.shape);
        m_neighbours.board->setDrawType(currentType);
        return;
    }
    handleToolAction(*action.tool);
}
