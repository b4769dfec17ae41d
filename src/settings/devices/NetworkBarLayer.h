#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// One bar of the network test's indicator.
struct ChangeColorLayer
{
    QRectF frame; // in the indicator, origin at its bottom left
    QColor fillColor;
};

// The network test's six-bar indicator: bar k is 3 wide at x 4k and 4 + 2k
// high, standing on the bottom edge of a 30 x 20 box. A grey indicator shows
// all six; the green one lies on top and shows only the part left of its
// width, so its width decides how many bars are lit.
class NetworkBarLayer : public QWidget
{
    Q_OBJECT
public:
    NetworkBarLayer(const QColor &barColor, QWidget *parent = nullptr);

    QList<ChangeColorLayer> &bars() { return m_bars; }
    const QList<ChangeColorLayer> &bars() const { return m_bars; }
    void setBarColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<ChangeColorLayer> m_bars;
};
