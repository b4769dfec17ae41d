#pragma once

#include "core/ClassTool.h"
#include "core/ColorGraphBtnType.h"
#include "core/LeftToolType.h"

#include <QRect>
#include <optional>

// What a tool of the classroom's tool bar does, as rules without widgets:
// where the colour board shows, which cursor the canvases show, whether open
// canvas texts are finished first, the drawing mode the canvases take and
// the tool's own effect. Drawing modes are the canvas's DrawType raw values
// (0 selected, 1 drawing, 2 texting, 3 lazer, 4 line, 5 ellipse, 6 rect,
// 7 file).
namespace ToolActionRules {

enum class ColorBoardPlace { hidden, pen, text };
enum class ToolEffect { none, deleteSelection, permission, cloudFile, diagnose, roster, lianmai };

struct ToolAction
{
    ColorBoardPlace board = ColorBoardPlace::hidden;
    bool arrowCursor = false; // else the pen cursor
    bool commitsTexts = true;
    std::optional<int> drawType;
    ToolEffect effect = ToolEffect::none;
};

ToolAction toolAction(LeftToolType tool);

// The colour board beside the tool bar (top-left coordinates): 188 points
// left of it (the board and its pointer triangle), 40 below its top for the
// pen, 120 for the text.
QRect colorBoardFrame(const QRect &toolBar, ColorBoardPlace place);

// The drawing mode of a shape chosen on the colour board.
int drawTypeForShape(ColorGraphBtnType shape);

// A keyboard shortcut: a tool of the bar, or a shape of the colour board.
struct ShortcutAction
{
    std::optional<LeftToolType> tool;
    std::optional<ColorGraphBtnType> shape;
};
ShortcutAction shortcutAction(ClassToolShorCutType shortcut);

} // namespace ToolActionRules
