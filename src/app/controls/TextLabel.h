#pragma once

#include <QLabel>

// A plain label: not editable, not selectable, no border, clear background.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);
    // The text colour (callers set text, font, colour and alignment).
    void setTextColor(const QColor &color);
};

// A label whose text is centred vertically in its frame.
class AlimentTextF : public TextLabel
{
    Q_OBJECT
public:
    explicit AlimentTextF(QWidget *parent = nullptr);
    // Horizontal alignment only: the vertical one is always centred.
    void setHorizontalAlignment(Qt::Alignment alignment);
};
