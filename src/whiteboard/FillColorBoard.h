#pragma once

#include "core/LeftToolType.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class ColorSwatch;

// The fill-colour board's small picture of the shape being filled.
//
// Main thread.
class ColorBoardShapeTips : public QWidget
{
    Q_OBJECT
public:
    explicit ColorBoardShapeTips(const QRect &frame, QWidget *parent = nullptr);
    LeftToolType leftToolType = LeftToolType::drawing;
    bool colorFilled = false;
    // The shape, in the 10 x 10 square of the preview: a square until the
    // rectangle or the ellipse is chosen.
    bool ellipse = false;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The strip under the palette in which the teacher picks the fill of
// rectangles and ellipses: ten colours and no fill. Made with the stored
// "fillColor", which it also puts in Global::fillColor; reports a pick
// through selectFillColor.
//
// Main thread.
class FillColorBoard : public QWidget
{
    Q_OBJECT
public:
    explicit FillColorBoard(const QRect &frame, QWidget *parent = nullptr);

    static constexpr int colorBtnWidth = 25;
    std::function<void(const QString &)> selectFillColor; // the delegate
    QStringList colorArr;
    QStringList realColorArr; // colorArr and "#00000000" (no fill, tag 20)
    ColorBoardShapeTips *leftTopTipV() const { return m_tips; }
    LeftToolType leftType = LeftToolType::drawing;

    bool colorFilled() const { return m_colorFilled; }
    void setColorFilled(bool filled);
    // Shows the rectangle or the ellipse, filled.
    void showShape(LeftToolType type);

    void selectColorButton(ColorSwatch *button);
    ColorSwatch *buttonWithTag(int tag) const;
    ColorSwatch *markedButton() const;
    QWidget *title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ColorSwatch *> m_buttons;
    ColorBoardShapeTips *m_tips;
    QWidget *m_title;
    bool m_colorFilled = false;
};
