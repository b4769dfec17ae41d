#pragma once

#include "app/controls/ClickShield.h"

#include <QColor>
#include <QString>

class AlimentTextF;
class QPushButton;

// What the two class-break cards share: the dark rounded card that keeps
// clicks and drags to itself, whether the break was forced when the card was
// made (it never changes), and the cards' orange buttons and centred labels.
//
// Main thread.
class ClassBreakCard : public ClickShield
{
    Q_OBJECT
public:
    ClassBreakCard(const QRect &frame, bool isForced, QWidget *parent);

    bool isForced() const { return m_isForced; }

protected:
    virtual void layoutSubviews() = 0;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    static QPushButton *orangeButton(const QString &title, QWidget *parent);
    static AlimentTextF *label(const QString &text, int fontSize, const QColor &color,
        Qt::Alignment alignment, QWidget *parent);
    // A plain view filled with one colour.
    static QWidget *filledView(const QColor &color, QWidget *parent);
    static QColor hex(const char *text);

private:
    const bool m_isForced;
};
