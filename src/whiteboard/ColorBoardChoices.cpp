#include "whiteboard/ColorBoardChoices.h"

#include "app/shell/Global.h"
#include "classroom/model/ToolActionRules.h"
#include "core/DelayedCall.h"
#include "core/Preferences.h"
#include "whiteboard/ColorBoardView.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/FillColorBoard.h"

#include <QPointer>

namespace {
const QString kHide = QStringLiteral("hideBoards");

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
    return qobject_cast<DrawTextfield *>(Global::shared().textField.data());
}
} // namespace

namespace ColorBoardChoices {

void connect(ColorBoardView &palette, std::function<void(int)> setDrawType)
{
    ColorBoardView *board = &palette;
    palette.selectPenColor = [board](const QString &color) {
        Global::shared().chooseColor = color;
        if (DrawTextfield *field = openField()) {
            field->chooseColor = color;
            field->updateColors();
        }
        Preferences::shared().setValue(color, PrefKeys::chooseColor);
        hideLater(board, 250);
    };
    palette.fillColorBoard()->selectFillColor = [board](const QString &color) {
        Preferences::shared().setValue(color, PrefKeys::fillColor);
        Global::shared().fillColor = color;
        hideLater(board, 200);
    };
    palette.selectPenWeight = [](float weight) {
        Global::shared().weight = weight;
        if (DrawTextfield *field = openField()) {
            field->weight = weight;
            field->updateFontForWeight();
        }
        Preferences::shared().setFloat(weight, PrefKeys::penWeight);
    };
    palette.selectShape = [board, setDrawType](ColorGraphBtnType shape) {
        if (setDrawType)
            setDrawType(ToolActionRules::drawTypeForShape(shape));
        FillColorBoard *fill = board->fillColorBoard();
        if (shape == ColorGraphBtnType::rectBtn)
            fill->showShape(LeftToolType::rect);
        else if (shape == ColorGraphBtnType::circleBtn)
            fill->showShape(LeftToolType::ellipse);
        else
            fill->hide();
    };
}

} // namespace ColorBoardChoices
