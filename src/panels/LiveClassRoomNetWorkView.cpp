/*
 * Draws the header's network line and keeps it in step with the latest measurement. update() and
 * updateUnmeasured() both choose the icon through setMeasured(), then hand coloured runs of text
 * to showRuns(), which builds the label's HTML and the plain copy in m_line. A transparent
 * checkable button covers the whole widget, and its checked state is what showDetailNetwork()
 * reads to collapse the line. The children have no parent until setUpSubviews() runs, so it comes
 * before showing the widget.
 */
#include "panels/LiveClassRoomNetWorkView.h"

#include <QPainter>

namespace {

QString colourOf(HeaderTexts::Tone tone)
{
    switch (tone) {
    case HeaderTexts::Tone::green:
        return QStringLiteral("#34C759");
    case HeaderTexts::Tone::yellow:
        return QStringLiteral("#FFCC00");
    case HeaderTexts::Tone::red:
        return QStringLiteral("#FF3B30");
    case HeaderTexts::Tone::lightGrey:
        return QStringLiteral("#D3D3D3");
    case HeaderTexts::Tone::white:
        return QStringLiteral("#FFFFFF");
    }
    return {};
}

// The indicator's icon: three rising signal bars, green while a delay and
// quality are measured, grey while they are not.
QPixmap signalIcon(bool measured)
{
    // Drawn at twice the size and scaled down smoothly.
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(measured ? QColor(0x34, 0xC7, 0x59) : QColor(0x63, 0x63, 0x66));
    // The tops are at 22, 15 and 8 and the heights 6, 13 and 20, so the three bars share the
    // baseline y = 28.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(4 + i * 8, 22 - i * 7, 6, 6 + i * 7), 2, 2);
    return pixmap.scaled(15, 15, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

LiveClassRoomNetWorkView::LiveClassRoomNetWorkView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_leftLogo(new QLabel)
    , m_txtLabel(new QLabel)
    , m_showButton(new QPushButton)
{
    setGeometry(frame);
}

void LiveClassRoomNetWorkView::setUpSubviews()
{
    m_leftLogo->setParent(this);
    m_leftLogo->setPixmap(signalIcon(m_measured));
    m_txtLabel->setParent(this);
    m_txtLabel->setTextFormat(Qt::RichText);
    m_txtLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    m_showButton->setParent(this);
    m_showButton->setFlat(true);
    m_showButton->setCheckable(true);
    m_showButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_showButton->setFocusPolicy(Qt::NoFocus);
    connect(
        m_showButton, &QPushButton::clicked, this, &LiveClassRoomNetWorkView::showDetailNetwork);
    m_showButton->raise();
    resizeEvent(nullptr);
}

void LiveClassRoomNetWorkView::resizeEvent(QResizeEvent *)
{
    m_leftLogo->setGeometry(0, (height() - 15) / 2, 15, 15);
    m_txtLabel->setGeometry(20, 0, std::max(0, width() - 20), height());
    m_showButton->setGeometry(rect());
}

void LiveClassRoomNetWorkView::update(SDKNetworkStatus status, quint32 delay, quint32 cpu)
{
    setMeasured(true);
    showRuns(HeaderTexts::networkLine(status, delay, cpu));
}

void LiveClassRoomNetWorkView::updateUnmeasured(quint32 cpu)
{
    setMeasured(false);
    showRuns(HeaderTexts::unmeasuredNetworkLine(cpu));
}

void LiveClassRoomNetWorkView::setMeasured(bool measured)
{
    // The icon is redrawn only on a change; setUpSubviews() has drawn the first one from the
    // initial m_measured.
    if (measured == m_measured)
        return;
    m_measured = measured;
    m_leftLogo->setPixmap(signalIcon(measured));
}

void LiveClassRoomNetWorkView::showRuns(const QList<HeaderTexts::Run> &runs)
{
    QString html;
    m_line.clear();
    for (const HeaderTexts::Run &run : runs) {
        m_line += run.text;
        // Escaping comes before the spaces are replaced, or the ampersand of each &nbsp; would
        // itself be escaped.
        html += QStringLiteral("<span style=\"font-size:10px; color:%1\">%2</span>")
                    .arg(colourOf(run.tone),
                        run.text.toHtmlEscaped().replace(
                            QLatin1Char(' '), QStringLiteral("&nbsp;")));
    }
    m_txtLabel->setText(html);
}

void LiveClassRoomNetWorkView::showDetailNetwork()
{
    // Qt flips a checkable button before it emits clicked, so this is already the new state.
    const bool collapsed = m_showButton->isChecked();
    if (showLabelCallback)
        showLabelCallback(collapsed);
    m_txtLabel->setHidden(collapsed);
}
