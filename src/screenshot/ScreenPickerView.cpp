/*
 * Paints an enlarged pixel sample with a crosshair over a text caption. The image is set through
 * setImageRef() and the caption through updateColor(), independently of each other; the caption is
 * a child label, so only the sample area is painted here.
 */
#include "screenshot/ScreenPickerView.h"

#include "screenshot/model/SnipGeometry.h"

#include <QLabel>
#include <QPainter>

namespace {
const QColor kAccent(248, 84, 21);
}

ScreenPickerView::ScreenPickerView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(100, 130);
    // Mouse events pass through to the widget beneath, so the magnifier does not interrupt the
    // tracking of the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_locationLabel = new QLabel(this);
    m_locationLabel->setGeometry(0, 100, 100, 30);
    m_locationLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = m_locationLabel->font();
    font.setPointSize(11);
    m_locationLabel->setFont(font);
    m_locationLabel->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: rgba(33, 33, 33, 128); }"));
    // Placeholder shown until the first updateColor().
    m_locationLabel->setText(QStringLiteral("POS:(503,345)\nRGB:(123,234,456)"));
}

void ScreenPickerView::setImageRef(const QImage &image)
{
    m_imageRef = image;
    update();
}

void ScreenPickerView::updateColor(const QString &colourText, const QPointF &position)
{
    m_locationLabel->setText(SnipGeometry::pickerCaption(position, colourText));
}

QString ScreenPickerView::caption() const
{
    return m_locationLabel->text();
}

void ScreenPickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The bottom 30 belong to the label, which leaves a 100 x 100 square for the sample.
    const QRectF sample(0, 0, width(), height() - 30);
    if (!m_imageRef.isNull())
        p.drawImage(sample, m_imageRef);
    // The crosshair meets over the sample's centre pixel.
    p.fillRect(QRectF(0, sample.height() / 2 - 1, width(), 1), kAccent);
    p.fillRect(QRectF(width() / 2, 0, 1, sample.height()), kAccent);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent, 2));
    // Inset by 1 because a pen 2 wide reaches 1 to each side of its line.
    p.drawRect(sample.adjusted(1, 1, -1, -1));
}
