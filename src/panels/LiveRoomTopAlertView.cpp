/*
 * Shows one notice at a time in a rounded strip that sizes itself to the text. showTips() measures
 * the text, fills the label, centres the strip in the superview and then sets the single hide
 * timer from TopAlertTiming. A later notice replaces both the text and the timer's deadline.
 */
#include "panels/LiveRoomTopAlertView.h"

#include "panels/model/TopAlertTiming.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

LiveRoomTopAlertView::LiveRoomTopAlertView(const QRect &frame, QWidget *superview)
    : QWidget(superview)
    , m_topTips(new QLabel(this))
    , m_mySuperV(superview)
{
    setGeometry(frame);
    m_topTips->setTextFormat(Qt::RichText);
    m_topTips->setAlignment(Qt::AlignCenter);
    m_topTips->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_topTips);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    QWidget::show();
}

void LiveRoomTopAlertView::showTips(
    const QString &text, const QColor &color, int fontSize, double duration)
{
    // An empty text leaves the current notice and its timer as they are.
    if (text.isEmpty())
        return;
    show();
    QFont font = this->font();
    font.setPixelSize(fontSize);
    const QSizeF used
        = QFontMetricsF(font).boundingRect(QRectF(0, 0, 3500, 9999), Qt::TextWordWrap, text).size();
    // Notice texts come from the room: escaped, line breaks kept.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_topTips->setText(
        QStringLiteral("<div align=\"center\"><span style=\"font-size:18px; "
                       "color:rgb(248,84,21)\">• </span><span style=\"font-size:%1px;"
                       " color:%2\">%3</span></div>")
            .arg(fontSize)
            .arg(color.name(), body));
    // The 30 extra pixels are the margin around the text: a 200 by 20 text in a 1000 wide
    // superview gives a 230 by 50 strip at (385, 50).
    if (m_mySuperV)
        setGeometry(QRectF((m_mySuperV->width() - used.width() - 30) / 2, 50, used.width() + 30,
            used.height() + 30)
                        .toRect());
    raise();
    const std::optional<double> hideAfter = TopAlertTiming::hideAfterSeconds(text, duration);
    // Without a hide time the strip stays, so a timer still running from an earlier notice has to
    // be stopped.
    if (!hideAfter) {
        m_hideTimer.stop();
        return;
    }
    m_hideTimer.start(int(*hideAfter * 1000));
}

void LiveRoomTopAlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, QColor(0, 0, 0, 204));
}
