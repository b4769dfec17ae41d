/*
 * Shows the share panel, which changes state once: at first a dimming layer with the start button
 * lies below the title strip, then startShareAction removes that layer for good. A null m_hudView
 * marks the second state throughout the code. Changes of layout or state are announced through
 * onShapeChanged, so that its listener can read keptRegion again, while start and close go to the
 * delegate.
 */
#include "media/ScreenShareVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "core/DelayedCall.h"
#include "media/FullScreenShareWindow.h"

#include <QPainter>
#include <QPushButton>

namespace {

const QColor kOrange(248, 84, 21);

} // namespace

ScreenShareVC::ScreenShareVC(QWidget *parent)
    : QWidget(parent)
{
    setupUI();
}

void ScreenShareVC::setupUI()
{
    m_hudView = new QWidget(this);
    m_hudView->setAutoFillBackground(true);
    QPalette hud = m_hudView->palette();
    hud.setColor(QPalette::Window, QColor(0, 0, 0, int(0.65 * 255)));
    m_hudView->setPalette(hud);

    m_titleBackV = new QWidget(this);
    m_titleBackV->setAutoFillBackground(true);
    QPalette strip = m_titleBackV->palette();
    strip.setColor(QPalette::Window, kOrange);
    m_titleBackV->setPalette(strip);

    m_titleLabel = new AlimentTextF(m_titleBackV);
    m_titleLabel->setHorizontalAlignment(Qt::AlignLeft);
    QFont font = m_titleLabel->font();
    font.setPixelSize(14);
    m_titleLabel->setFont(font);
    QPalette white = m_titleLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(white);
    m_titleLabel->setText(QStringLiteral("准备开始分享"));
    m_titleLabel->setGeometry(10, 5, 400, 20);

    // The button is a child of the dimming layer and is deleted with it, yet m_startButton is a
    // bare pointer that is not cleared. Use it only while m_hudView is not null, as layoutViews
    // and keptRegion do.
    m_startButton = new QPushButton(QStringLiteral("开始共享"), m_hudView);
    m_startButton->setFlat(true);
    m_startButton->setFixedSize(120, 40);
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_startButton->setStyleSheet(QStringLiteral(
        "QPushButton { background: #F85415; color: white; border: none; border-radius: 3px;"
        " font-size: 14px; }"));
    connect(m_startButton, &QPushButton::clicked, this, &ScreenShareVC::startShareAction);

    m_closeButton = new CloseButton(this);
    m_closeButton->setImage(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setFixedSize(15, 15);
    connect(m_closeButton, &QPushButton::clicked, this, &ScreenShareVC::closeScreenShareWindow);
    // The button is a sibling of the title strip and overlaps it, so it has to lie above the strip
    // to be seen and clicked.
    m_closeButton->raise();
    layoutViews();
}

void ScreenShareVC::layoutViews()
{
    const int strip = FullScreenShareWindow::kTitleHeight;
    m_titleBackV->setGeometry(0, 0, width(), strip);
    if (m_hudView) {
        m_hudView->setGeometry(0, strip, width(), height() - strip);
        m_startButton->move((m_hudView->width() - m_startButton->width()) / 2,
            (m_hudView->height() - m_startButton->height()) / 2);
    }
    m_closeButton->move(width() - 10 - m_closeButton->width(), 10);
    if (onShapeChanged)
        onShapeChanged();
}

QRegion ScreenShareVC::keptRegion() const
{
    if (!m_hudView)
        return {};
    // The button's position is relative to the dimming layer, hence the mapping to panel
    // coordinates.
    return QRegion(QRect(m_hudView->mapTo(this, m_startButton->pos()), m_startButton->size()));
}

void ScreenShareVC::resizeEvent(QResizeEvent *)
{
    layoutViews();
}

void ScreenShareVC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int b = FullScreenShareWindow::kBorder;
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    // The frame, 5 points wide, drawn inside the view.
    p.drawRect(0, 0, width(), b);
    // The bands overlap in the corners, which does not show because the colour is opaque.
    p.drawRect(0, height() - b, width(), b);
    p.drawRect(0, 0, b, height());
    p.drawRect(width() - b, 0, b, height());
}

void ScreenShareVC::startShareAction()
{
    // The start button lives in the dimming layer: it goes with it, so a
    // second press cannot happen.
    if (!m_hudView)
        return;
    // deleteLater leaves the layer alive until the event loop runs, so it is hidden at once and
    // the pointer cleared by hand. Both must precede onShapeChanged, or keptRegion would still
    // report the button.
    m_hudView->deleteLater();
    m_hudView->hide();
    m_hudView = nullptr;
    if (onShapeChanged)
        onShapeChanged();
    m_titleLabel->setText(
        confirmsStart ? QStringLiteral("正在准备共享...") : QStringLiteral("正在共享内容"));
    // The delegate is tested again when the call runs, because the controller's destructor may
    // have cleared it in the meantime.
    if (delegate)
        DelayedCall::perform(this, QStringLiteral("eraseShadow"), 250, [this] {
            if (delegate)
                delegate->eraseShadow();
        });
}

void ScreenShareVC::showSharing()
{
    // While the start button is still there this does nothing, so the title cannot announce a
    // share before the press.
    if (!m_hudView)
        m_titleLabel->setText(QStringLiteral("正在共享内容"));
}

void ScreenShareVC::closeScreenShareWindow()
{
    if (delegate)
        delegate->closeShare();
}
