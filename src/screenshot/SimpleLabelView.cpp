/*
 * Paints one line of text on a rounded, translucent box that lets mouse events through; setText()
 * stores the text and asks for a repaint.
 */
#include "screenshot/SimpleLabelView.h"

#include <QPainter>
#include <QPainterPath>

SimpleLabelView::SimpleLabelView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SimpleLabelView::setText(const QString &text)
{
    // Setting the same text again costs no repaint.
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void SimpleLabelView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(clip, QColor(0, 0, 0, 204));
    if (m_text.isEmpty())
        return;
    QFont font = p.font();
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Text wider than the box is cut with an ellipsis at its right end.
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
        p.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}
