#pragma once

#include <QColor>
#include <QString>

class AlimentTextF;
class QPushButton;
class QWidget;

// What the two class-break cards share: the dark rounded card, the orange
// buttons and the centred labels.
namespace ClassBreakCardStyle {

void paintCard(QWidget *card);
QPushButton *orangeButton(const QString &title, QWidget *parent);
AlimentTextF *label(const QString &text, int fontSize, const QColor &color, Qt::Alignment alignment,
    QWidget *parent);
// A plain view filled with one colour.
QWidget *filledView(const QColor &color, QWidget *parent);

} // namespace ClassBreakCardStyle
