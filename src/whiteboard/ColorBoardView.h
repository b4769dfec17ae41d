#pragma once

#include "core/ColorGraphBtnType.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <functional>

class ColorSwatch;
class FillColorBoard;
class FontSlider;

// One shape button of the palette (curve, line, rectangle, ellipse), tagged
// with its shape's tag (10...13).
//
// Main thread.
class ColorGraphBtn : public QAbstractButton
{
    Q_OBJECT
public:
    ColorGraphBtn(ColorGraphBtnType type, const QString &tip, QWidget *parent);
    ColorGraphBtnType type = ColorGraphBtnType::curveBtn;
    QString customTip;
    bool isOn() const { return m_on; }
    void setOn(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    bool m_on = false;
};

// The palette the classroom shows beside its tool bar: ten pen colours, the
// pen weight, the pen's shape and, for rectangles and ellipses, the fill
// colour. It keeps the chosen shape in Global::chooseGraphBtn and reports
// every choice through its callbacks (the classroom, which stores and
// applies them). Positions follow the palette's figures from its lower left.
// The view is 10 points wider than the palette: its pointer triangle stands
// there, between the palette and the tool bar.
//
// Main thread.
class ColorBoardView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 178;
    static constexpr int kHeight = 197;
    static constexpr int fillColorBorHeight = 80;
    static constexpr int colorBtnWidth = 25;

    explicit ColorBoardView(QWidget *parent = nullptr);

    // The delegate.
    std::function<void(ColorGraphBtnType)> selectShape;
    std::function<void(const QString &)> selectPenColor;
    std::function<void(float)> selectPenWeight;

    QStringList colorArr;
    bool mouseEntered = false;
    ColorGraphBtn *selectBtn = nullptr;

    FillColorBoard *fillColorBoard() const { return m_fillBoard; }
    QWidget *graphBaseV() const { return m_graphBaseV; }
    FontSlider *slider() const { return m_slider; }
    QList<ColorSwatch *> swatches() const { return m_swatches; }
    ColorSwatch *markedSwatch() const;
    // The swatch (0...9) or shape button (10...13) of a tag.
    QWidget *viewWithTag(int tag) const;
    ColorGraphBtn *graphButton(ColorGraphBtnType type) const;

    void selectColorButton(ColorSwatch *swatch);
    void selectGraphButton(ColorGraphBtn *button);
    void setShapeRowHidden(bool hidden);

    // The pointer triangle, in the view.
    static QPolygonF pointerTriangle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QList<ColorSwatch *> m_swatches;
    QList<ColorGraphBtn *> m_shapes;
    FontSlider *m_slider;
    QWidget *m_graphBaseV;
    FillColorBoard *m_fillBoard;
};
