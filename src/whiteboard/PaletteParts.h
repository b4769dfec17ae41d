#pragma once

#include <QAbstractButton>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>

class QVariantAnimation;

// Pieces the palettes share. Their positions are given from the lower left
// of their board; flippedRect() turns one into the widget's top-left
// coordinates once.
namespace PaletteParts {

inline QRectF flippedRect(double x, double y, double w, double h, double boardHeight)
{
    return QRectF(x, boardHeight - y - h, w, h);
}

// The palettes' ten pen colours, "#AARRGGBB".
const QStringList &penColors();

} // namespace PaletteParts

// One colour square of a palette; while marked, a dashed square is drawn
// around its middle, drawing itself in a quarter second each time the
// square is marked. A no-fill square is white with a red diagonal.
//
// Main thread.
class ColorSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    ColorSwatch(const QString &color, int tag, QWidget *parent);
    int tag() const { return m_tag; }
    QString colorText() const { return m_color; }
    bool marked() const { return m_marked; }
    // Marking (again) draws the mark anew from its start.
    void setMarked(bool marked);
    bool noFill = false;
    // How much of the mark is drawn, 0...1.
    double markProgress() const { return m_markProgress; }
    static constexpr int kMarkMilliseconds = 250;

    // The part of the mark around square drawn at progress (0...1): from
    // its lower left corner along the bottom, up the right side, back along
    // the top and down the left side.
    static QPainterPath markPath(const QRectF &square, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_color;
    int m_tag;
    bool m_marked = false;
    double m_markProgress = 1;
    QPointer<QVariantAnimation> m_markAnimation;
};
