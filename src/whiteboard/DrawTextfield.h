#pragma once

#include "app/shell/CanvasTextEditor.h"

#include <QPointF>
#include <QString>

class DrawingView;

// The box the teacher types a canvas text in: a multi-line editor laid over
// the canvas (Return starts a new line), in the pen colour, sized to its
// text plus a margin. Every change (keys, input-method commits, pastes)
// goes to the canvas's controller. At most one is open in the process
// (Global::textField); it becomes a text on the canvas when it is finished.
//
// Main thread.
class DrawTextfield : public CanvasTextEditor
{
    Q_OBJECT
public:
    // A field on view at frame (view points).
    static DrawTextfield *makeField(DrawingView *view, const QRect &frame);
    ~DrawTextfield() override;

    double baseWidthReference = 1120;
    double layerZ = 0;
    QString cid;
    QString lid;
    quint32 uint32Color = 0;
    QPointF sendP; // percent
    QPointF originLocation; // view points
    double weight = 0;
    QString chooseColor = QStringLiteral("#FF1900");

    DrawingView *canvas() const;
    QString text() const;
    void setText(const QString &text);

    // Sizes the field to its text and reports the text to the controller.
    void fitToText();
    void updateFontForWeight();
    void updateColors();
    // While false, fitting does not report (the field is being set up).
    bool reportsChanges = true;

    // Turns the open field into a text on its canvas (and sends it), or
    // withdraws an empty one; the field closes. Nothing without a field.
    static void commitEditingTextFields();
    // A finished text takes the pen colour of the moment it is finished,
    // also when it was changed while typing: the field keeps it for the
    // message.
    quint32 takeCurrentColour();

protected:
    explicit DrawTextfield(QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void applyLook();
};
