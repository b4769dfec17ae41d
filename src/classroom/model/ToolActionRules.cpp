/*
 * Maps tools, board shapes and shortcuts to plain values that the caller carries out; nothing here
 * touches a widget or keeps state. toolAction fills one result through three independent switches,
 * for the board, the cursor, and the mode with its effect. Shapes reach the same drawing modes by
 * their own table, so the numbers in toolAction and drawTypeForShape have to agree.
 */
#include "classroom/model/ToolActionRules.h"

namespace ToolActionRules {

ToolAction toolAction(LeftToolType tool)
{
    ToolAction a;
    switch (tool) {
    case LeftToolType::drawing:
    case LeftToolType::line:
    case LeftToolType::ellipse:
    case LeftToolType::rect:
        a.board = ColorBoardPlace::pen;
        break;
    case LeftToolType::texting:
        a.board = ColorBoardPlace::text;
        a.commitsTexts = false; // the text tool finishes them itself
        break;
    default:
        break;
    }
    switch (tool) {
    case LeftToolType::selected:
    case LeftToolType::lazer:
    case LeftToolType::delete_:
    case LeftToolType::file:
    case LeftToolType::diagnose:
    case LeftToolType::roster:
        // The tools not listed, permission and lianmai among them, keep the pen cursor.
        a.arrowCursor = true;
        break;
    default:
        break;
    }
    // An empty drawType is not the same as 0, which is the select mode: delete_, permission,
    // diagnose, roster and lianmai set an effect and name no mode. The file tool sets both.
    switch (tool) {
    case LeftToolType::selected:
        a.drawType = 0;
        break;
    case LeftToolType::drawing:
        a.drawType = 1;
        break;
    case LeftToolType::texting:
        a.drawType = 2;
        break;
    case LeftToolType::lazer:
        a.drawType = 3;
        break;
    case LeftToolType::delete_:
        a.effect = ToolEffect::deleteSelection;
        break;
    case LeftToolType::line:
        a.drawType = 4;
        break;
    case LeftToolType::ellipse:
        a.drawType = 5;
        break;
    case LeftToolType::rect:
        a.drawType = 6;
        break;
    case LeftToolType::permission:
        a.effect = ToolEffect::permission;
        break;
    case LeftToolType::file:
        a.drawType = 7;
        a.effect = ToolEffect::cloudFile;
        break;
    case LeftToolType::diagnose:
        a.effect = ToolEffect::diagnose;
        break;
    case LeftToolType::roster:
        a.effect = ToolEffect::roster;
        break;
    case LeftToolType::lianmai:
        a.effect = ToolEffect::lianmai;
        break;
    }
    return a;
}

QRect colorBoardFrame(const QRect &toolBar, ColorBoardPlace place)
{
    // For a tool bar at (900, 100) the text board lands at (712, 220) and the pen board at (712,
    // 140). A hidden place gets the pen's offset.
    const int below = place == ColorBoardPlace::text ? 120 : 40;
    return QRect(toolBar.x() - 188, toolBar.y() + below, 188, 197);
}

int drawTypeForShape(ColorGraphBtnType shape)
{
    switch (shape) {
    case ColorGraphBtnType::lineBtn:
        return 4;
    case ColorGraphBtnType::rectBtn:
        return 6;
    case ColorGraphBtnType::circleBtn:
        return 5;
    case ColorGraphBtnType::curveBtn:
        break;
    }
    // The curve is free drawing, the same mode 1 that the drawing tool takes.
    return 1;
}

ShortcutAction shortcutAction(ClassToolShorCutType shortcut)
{
    // Exactly one of the two fields is set in each result, so a caller can act on whichever is
    // present.
    switch (shortcut) {
    case ClassToolShorCutType::light:
        return {LeftToolType::lazer, std::nullopt};
    case ClassToolShorCutType::textEdit:
        return {LeftToolType::texting, std::nullopt};
    case ClassToolShorCutType::curve:
        return {std::nullopt, ColorGraphBtnType::curveBtn};
    case ClassToolShorCutType::line:
        return {std::nullopt, ColorGraphBtnType::lineBtn};
    case ClassToolShorCutType::ellipse:
        return {std::nullopt, ColorGraphBtnType::circleBtn};
    case ClassToolShorCutType::rect:
        return {std::nullopt, ColorGraphBtnType::rectBtn};
    case ClassToolShorCutType::firstSelect:
        break;
    }
    return {LeftToolType::selected, std::nullopt};
}

} // namespace ToolActionRules
