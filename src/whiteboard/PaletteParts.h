#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QString>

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
// around its middle. A no-fill square is white with a red diagonal.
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
    void setMarked(bool marked);
    bool noFill = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_color;
    int m_tag;
    bool m_marked = false;
};
