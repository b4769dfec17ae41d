/*
 * Sets up plain-text labels whose colour goes through the palette and whose vertical alignment can
 * be pinned to the centre.
 */
#include "app/controls/TextLabel.h"

TextLabel::TextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    // A label shows its text as it stands: a name with "<" is no markup.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TextLabel::setTextColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

AlimentTextF::AlimentTextF(QWidget *parent)
    : TextLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void AlimentTextF::setHorizontalAlignment(Qt::Alignment alignment)
{
    // The mask drops any vertical flag passed in: AlignRight | AlignTop becomes AlignRight |
    // AlignVCenter.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
