/*
 * Fills in the palette's callbacks so that its choices take effect in the classroom.
 * ColorBoardView calls them directly from its selection methods. The shared state is written
 * before the tool bar's functions run, so these can already read the new choice. Hiding is left to
 * a delayed call tied to the palette.
 */
#include "whiteboard/ColorBoardChoices.h"

#include "app/shell/Global.h"
#include "core/DelayedCall.h"
#include "core/Preferences.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/FillColorBoard.h"

#include <QPointer>

namespace {
const QString kHide = QStringLiteral("hideBoards");

// Cancels the pending hide under the same key first, so the latest choice sets the wait: a fill
// chosen 100 ms after a pen colour hides the palette 200 ms after the fill.
void hideLater(ColorBoardView *palette, int ms)
{
    DelayedCall::cancel(palette, kHide);
    QPointer<ColorBoardView> weak = palette;
    DelayedCall::perform(palette, kHide, ms, [weak] {
        if (weak)
            weak->hide();
    });
}

DrawTextfield *openField()
{
    // Gives null both when no field is open and when the object is not a DrawTextfield.
    return qobject_cast<DrawTextfield *>(Global::shared().textField.data());
}
} // namespace

namespace ColorBoardChoices {

void connect(ColorBoardView &palette, ToolBar toolBar)
{
    ColorBoardView *board = &palette;
    palette.selectPenColor = [board, toolBar](const QString &color) {
        Global::shared().chooseColor = color;
        if (DrawTextfield *field = openField()) {
            field->chooseColor = color;
            field->updateColors();
        }
        Preferences::shared().setValue(color, PrefKeys::chooseColor);
        // Without its shape row the board was opened for the text tool.
        if (toolBar.penColorChosen)
            toolBar.penColorChosen(board->graphBaseV()->isHidden());
        hideLater(board, 250);
    };
    palette.fillColorBoard()->selectFillColor = [board](const QString &color) {
        Preferences::shared().setValue(color, PrefKeys::fillColor);
        Global::shared().fillColor = color;
        hideLater(board, 200);
    };
    // Does not hide the palette, so the slider can go on being dragged.
    palette.selectPenWeight = [](float weight) {
        Global::shared().weight = weight;
        if (DrawTextfield *field = openField()) {
            field->weight = weight;
            field->updateFontForWeight();
        }
        Preferences::shared().setFloat(weight, PrefKeys::penWeight);
    };
    palette.selectShape = [board, toolBar](ColorGraphBtnType shape) {
        FillColorBoard *fill = board->fillColorBoard();
        if (shape == ColorGraphBtnType::rectBtn)
            fill->showShape(LeftToolType::rect);
        else if (shape == ColorGraphBtnType::circleBtn)
            fill->showShape(LeftToolType::ellipse);
        else
            fill->hide();
        if (toolBar.shapeChosen)
            toolBar.shapeChosen(shape);
    };
}

} // namespace ColorBoardChoices
