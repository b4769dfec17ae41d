/*
 * Builds a flat push button out of three child labels and paints its own background beneath them;
 * callers fill the labels through the accessors. Setting isSelected changes nothing by itself:
 * updateSelection turns it into the colour that paintEvent fills.
 */
#include "app/shell/MineLeftLabel.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"

#include <QPainter>

MineLeftLabel::MineLeftLabel(QWidget *parent)
    : QPushButton(parent)
    , m_leftLogo(new QLabel(this))
    , m_contentL(new AlimentTextF(this))
    , m_rightArrow(new QLabel(this))
{
    setFlat(true);
    setText(QString());
    setFocusPolicy(Qt::NoFocus);
    m_leftLogo->setScaledContents(true);
    m_contentL->setTextColor(Qt::black);
    QFont font = m_contentL->font();
    font.setPixelSize(15);
    m_contentL->setFont(font);
    // Presses on the text fall through to the button, so they still click the row.
    m_contentL->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rightArrow->setPixmap(QPixmap(QStringLiteral(":/images/rightArrow.png")));
    m_rightArrow->setScaledContents(true);
    resize(200, 40);
}

void MineLeftLabel::resizeEvent(QResizeEvent *)
{
    m_leftLogo->setGeometry(5, 10, 22, 16);
    m_rightArrow->setGeometry(width() - 10 - 15, 12, 15, 15); // 12.5 points down
    const int textLeft = 5 + 22 + 15;
    // At the initial width of 200 the text starts at 42 and gets 200 - 20 - 42 = 138; below a
    // width of 62 the clamp stops it going negative.
    m_contentL->setGeometry(textLeft, 0, std::max(0, width() - 20 - textLeft), height());
}

void MineLeftLabel::updateSelection()
{
    m_background = isSelected ? QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f, 0.1f)
                              : QColor(Qt::white);
    update();
}

void MineLeftLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}
