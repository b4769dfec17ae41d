/*
 * Keeps a small cup picture and a count against the widget's bottom right corner; a new count and
 * a resize both run the same layout.
 */
#include "media/MedalView.h"

#include <QFontMetrics>

MedalView::MedalView(QWidget *parent)
    : QWidget(parent)
    , cupImgView(new QLabel(this))
    , numberLabel(new AlimentTextF(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    cupImgView->setPixmap(QPixmap(QStringLiteral(":/images/cam_cup_normal.png")));
    cupImgView->setScaledContents(true);
    QFont f = numberLabel->font();
    f.setPixelSize(12);
    numberLabel->setFont(f);
    numberLabel->setTextColor(QColor(0xFF, 0xC4, 0x12));
    numberLabel->setHorizontalAlignment(Qt::AlignHCenter);
    layoutSubviews();
}

void MedalView::setNumber(quint32 count)
{
    numberLabel->setText(QString::number(count));
    layoutSubviews();
}

void MedalView::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void MedalView::layoutSubviews()
{
    // At width 60 with text 20 wide, textW is 22, so the label starts at 33 and the cup at 22.
    // Short texts still get 12.
    const int textW = std::max(
        12, QFontMetrics(numberLabel->font()).horizontalAdvance(numberLabel->text()) + 2);
    numberLabel->setGeometry(width() - 5 - textW, height() - 15, textW, 15);
    cupImgView->setGeometry(numberLabel->x() - 11, height() - 11, 11, 11);
}
