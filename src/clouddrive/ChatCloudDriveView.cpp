/*
 * Lays a cloud-drive strip and a close button on a card that covers its parent, and hands a picked
 * record to the sendCloudDriveFile callback. A pick, the close button and a press beside the card
 * all end in closeDrivePage, which hides the widget without destroying it, so the strip and its
 * pages survive for the next show.
 */
#include "clouddrive/ChatCloudDriveView.h"

#include "app/controls/CloseButton.h"
#include "contacts/ChatInfoBgView.h"

#include <QMouseEvent>
#include <QPainter>

ChatCloudDriveView::ChatCloudDriveView(QWidget *parent)
    : QWidget(parent)
{
    m_card = new ChatInfoBgView(this);
    // A graphics effect would render the web panes through a pixmap: the
    // panel draws the card's shadow itself.
    m_card->setGraphicsEffect(nullptr);
    CloudDriveStrip::Options options;
    options.suffix = QStringLiteral("&?operation=notAllow");
    options.refreshRightInset = 40;
    // The callback may delete this view, so the guarded pointer is tested again after the call
    // before the panel is closed.
    QPointer<ChatCloudDriveView> self(this);
    options.pick = [self](const QVariantMap &record) {
        if (!self)
            return;
        if (self->sendCloudDriveFile)
            self->sendCloudDriveFile(QJsonObject::fromVariantMap(record));
        if (self)
            self->closeDrivePage();
    };
    m_strip = new CloudDriveStrip(std::move(options), m_card);
    m_closeButton = new CloseButton(m_card);
    m_closeButton->enterColor = Qt::transparent;
    m_closeButton->setImage(QIcon(QStringLiteral(":/images/closeBtn.png")));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    connect(m_closeButton, &QPushButton::clicked, this, &ChatCloudDriveView::closeDrivePage);
    if (parent)
        setGeometry(parent->rect());
    layoutCard();
}

void ChatCloudDriveView::closeDrivePage()
{
    hide();
}

void ChatCloudDriveView::layoutCard()
{
    // Margins are 10 at the sides, 30 above and 100 below: a 400 by 600 panel gets a 380 by 470
    // card. The lower bound of 0 keeps a tiny panel from giving a negative size.
    m_card->setGeometry(10, 30, std::max(0, width() - 20), std::max(0, height() - 130));
    m_strip->setGeometry(m_card->rect());
    m_closeButton->setGeometry(m_card->width() - 10 - 20, 10, 20, 20);
    // The strip fills the whole card, so the button has to stay above it to be seen and clicked.
    m_closeButton->raise();
}

void ChatCloudDriveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void ChatCloudDriveView::mousePressEvent(QMouseEvent *event)
{
    // The card swallows its own presses: this is a press beside it.
    event->accept();
    closeDrivePage();
}

void ChatCloudDriveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = m_card->geometry();
    // Four faint layers overlap, so the shadow is darkest next to the card and fades outwards. The
    // outermost reaches 4 to the sides, 3 up and 5 down, which shifts the shadow down by 1.
    for (int i = 4; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(card.adjusted(-i, -i + 1, i, i + 1), 4 + i, 4 + i);
    }
}
