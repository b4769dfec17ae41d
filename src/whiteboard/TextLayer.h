#pragma once

#include "whiteboard/CanvasItem.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>

// A finished text on a canvas: its content set in the board's font at the
// size its pen weight gives for the canvas (scaled with the canvas width),
// placed at its top-left corner in percent. The box is the text's size plus
// the text field's padding (30 by 10 points at the base width).
//
// Main thread.
class TextLayer : public CanvasItem
{
public:
    TextLayer(const QString &content, const QString &textId, quint32 color, double weight,
        const QString &cid);

    QString textId;
    QString content;
    quint32 color = 0;
    double weight = 0;
    QPointF origin; // percent
    bool isSelect = false; // shows the dashed frame
    // Another participant is still typing it (shows the dashed frame too).
    bool isEditing = false;

    // New content (measured again) and whether it is still being typed.
    void setText(const QString &text, bool editing);
    std::unique_ptr<TextLayer> copy() const;

    // Moves the text by a delta in percent.
    void moveBy(double dx, double dy) { origin += QPointF(dx, dy); }

    QRectF bounds() const override;
    double marginPoints() const override { return 2; }
    void paint(QPainter &painter, double scale) const override;

    // The board's text font at a point size.
    static QFont font(double pointSize);

private:
    QString m_cid;
    QSizeF m_sizePercent; // text size plus padding, in percent
};
