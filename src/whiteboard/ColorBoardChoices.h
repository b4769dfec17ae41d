#pragma once

#include "core/ColorGraphBtnType.h"

#include <functional>

class ColorBoardView;

// What the classroom does with the palette's choices: a pen colour, fill
// colour or weight goes to the shared drawing state, the open text field and
// the settings ("chooseColor", "fillColor", "penWeight"); a shape shows the
// fill colours for rectangles and ellipses. Shapes and pen colours then go
// to the tool bar, which makes them its tool. A colour or fill choice hides
// the palette shortly after.
namespace ColorBoardChoices {

// What the classroom's tool bar does with a choice.
struct ToolBar
{
    // A shape was chosen: every canvas draws it, the pen button shows it.
    std::function<void(ColorGraphBtnType)> shapeChosen;
    // A pen colour was chosen on the board opened for the text tool
    // (forText) or for the pen: that tool becomes the bar's tool.
    std::function<void(bool forText)> penColorChosen;
};

void connect(ColorBoardView &palette, ToolBar toolBar);

} // namespace ColorBoardChoices
