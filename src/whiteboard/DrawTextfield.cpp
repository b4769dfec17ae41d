/*
 * Runs the box a canvas text is typed in, from its creation to its end as a finished text. Each
 * change of the text leads to fitToText, which resizes the box and reports the text to the
 * canvas's delegate. commitEditingTextFields works on the field in Global::textField, so whoever
 * makes a field has to register it there and give it its ids. The font follows the canvas width,
 * so the text keeps its proportion to the board.
 */
#include "whiteboard/DrawTextfield.h"

#include "app/helpers/ColorHelper.h"
#include "app/shell/Global.h"
#include "core/ClassTool.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/model/CanvasRules.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPointer>

DrawTextfield::DrawTextfield(QWidget *parent)
    : CanvasTextEditor(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines break just where the text has a break; the box grows sideways with the longest one.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    document()->setDocumentMargin(2);
    setGeometry(0, 0, 15, 30);
    applyLook();
    // Every change, typed, committed by an input method or pasted.
    connect(this, &QPlainTextEdit::textChanged, this, &DrawTextfield::fitToText);
}

DrawTextfield::~DrawTextfield() = default;

// Takes the font size from the shared weight but leaves the field's own weight at 0.
// updateFontForWeight reads the field's, so that must be set before calling it.
DrawTextfield *DrawTextfield::makeField(DrawingView *view, const QRect &frame)
{
    auto *field = new DrawTextfield(view);
    field->setGeometry(frame);
    field->baseWidthReference = CanvasRules::textBaseWidth(view->cid);
    // The size rule in single precision, as the weight is kept.
    const float size = (21.5f * Global::shared().weight + 16.2f);
    QFont font = field->font();
    // At weight 1 the rule gives 37.7; on a canvas 560 wide with a base width of 1120 this becomes
    // 18.85, rounded to 19. The lower bound of 1 is there because Qt takes no pixel size of zero.
    font.setPixelSize(
        std::max(1, int(std::lround(double(size) * view->width() / field->baseWidthReference))));
    field->setFont(font);
    field->selectAll();
    return field;
}

DrawingView *DrawTextfield::canvas() const
{
    return qobject_cast<DrawingView *>(parentWidget());
}

QString DrawTextfield::text() const
{
    return toPlainText();
}

void DrawTextfield::setText(const QString &text)
{
    setPlainText(text);
}

// The border shows the shared pen colour, the text the field's own chooseColor, so both have to be
// current before the look is applied.
void DrawTextfield::applyLook()
{
    const QString colour = ColorHelper::fromHexStringWithHex(Global::shared().chooseColor).name();
    const QString text = ColorHelper::fromHexStringWithHex(chooseColor).name();
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: 1px dashed %1;"
                                 " border-radius: 3px; color: %2; }")
                      .arg(colour, text));
}

void DrawTextfield::fitToText()
{
    const QFontMetricsF metrics(font());
    QRectF r = metrics.boundingRect(QRectF(0, 0, 3500, 9999), Qt::AlignLeft | Qt::AlignTop, text());
    // Empty text still gets the height of one line. A text 80 wide and 20 high makes a box of 110
    // x 30.
    const double h = std::max(r.height(), metrics.height());
    resize(int(std::ceil(r.width() + 30)), int(std::ceil(h + 10)));
    DrawingView *view = canvas();
    // The box has its new size by now; what follows is the report alone. The scale is a divisor
    // and must be positive.
    if (!reportsChanges || !view || !view->delegate || view->scale() <= 0)
        return;
    // The top right corner, in percent.
    const QPointF corner(
        double(geometry().x() + width()) / view->scale(), double(geometry().y()) / view->scale());
    // With scale 10, a box at (100, 50) and 110 wide reports the corner (21, 5).
    view->delegate->sendTextChanged(text(), lid, cid, corner);
}

// Refits even though the text is unchanged, since new glyph sizes need a new box; this also
// reports the text once more.
void DrawTextfield::updateFontForWeight()
{
    if (DrawingView *view = canvas()) {
        QFont f = font();
        f.setPixelSize(std::max(
            1, int(std::lround(view->width() / baseWidthReference * (weight * 21.5 + 16.2)))));
        setFont(f);
    }
    fitToText();
}

void DrawTextfield::updateColors()
{
    applyLook();
}

void DrawTextfield::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that it does not spoil the exact comparison. Control together
    // with Shift or Alt does not match and goes to the editor as usual.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            clear(); // reports the empty text
            event->accept();
            return;
        case Qt::Key_G:
        case Qt::Key_L:
        case Qt::Key_P:
            if (canvas()) {
                const ClassToolShorCutType tool = event->key() == Qt::Key_G
                    ? ClassToolShorCutType::firstSelect
                    : event->key() == Qt::Key_L ? ClassToolShorCutType::light
                                                : ClassToolShorCutType::curve;
                DrawingView::toolShortcut(tool);
            }
            // Swallowed even without a canvas, so the shortcut's letter is not handed to the
            // editor.
            event->accept();
            return;
        default:
            break;
        }
    }
    CanvasTextEditor::keyPressEvent(event);
    event->accept(); // the field's keys never reach the canvas
}

void DrawTextfield::keyReleaseEvent(QKeyEvent *event)
{
    CanvasTextEditor::keyReleaseEvent(event);
    // Qt passes an ignored key event on to the parent widget, here the canvas; accepting it stops
    // that.
    event->accept();
}

void DrawTextfield::commitEditingTextFields()
{
    QPointer<DrawTextfield> field = qobject_cast<DrawTextfield *>(Global::shared().textField);
    if (!field || !field->canvas())
        return;
    DrawingView *view = field->canvas();
    const QString text = field->text();
    // The finished text takes the shared weight of this moment, as it does the colour, and not the
    // field's own.
    const float weight = Global::shared().weight;
    if (!text.isEmpty()) {
        // Taken once, so the message and the text kept on this canvas have the same colour.
        const quint32 colour = field->takeCurrentColour();
        if (view->delegate)
            view->delegate->sendTextDone(text, field->lid, field->cid, float(field->sendP.x()),
                float(field->sendP.y()), weight, field->layerZ, colour);
        // Done with or without a delegate, so the text stays on this canvas even when nobody is
        // there to send it.
        view->addCommittedText(text, field->lid, colour, weight,
            view->percentAt(field->geometry().topLeft()), field->layerZ);
    } else if (view->delegate) {
        // Earlier changes may already have been reported under this lid, so an emptied field has
        // to be withdrawn rather than just closed.
        view->delegate->sendTextDeleted(field->lid, field->cid);
    }
    // Cleared before the field hides, so a second call arriving meanwhile finds no open field and
    // sends nothing twice. Deletion waits for the event loop, as one of the field's own handlers
    // may still be running.
    Global::shared().textField = nullptr;
    field->hide();
    field->deleteLater();
}

quint32 DrawTextfield::takeCurrentColour()
{
    uint32Color = CanvasRules::colorFromText(Global::shared().chooseColor);
    return uint32Color;
}
