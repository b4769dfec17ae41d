#pragma once

#include <functional>

class ColorBoardView;

// What the classroom does with the palette's choices: a pen colour, fill
// colour or weight goes to the shared drawing state, the open text field and
// the settings ("chooseColor", "fillColor", "penWeight"); a shape sets the
// canvases' drawing mode and shows the fill colours for rectangles and
// ellipses. A colour or fill choice hides the palette shortly after.
namespace ColorBoardChoices {

// setDrawType: gives every canvas a drawing mode (a DrawType raw value).
void connect(ColorBoardView &palette, std::function<void(int)> setDrawType);

} // namespace ColorBoardChoices
