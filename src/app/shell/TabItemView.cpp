/*
 * Draws one selectable cell and keeps a separate badge widget aligned with it. The public state
 * field is the input: after changing it, the owner calls updateState, which picks the icon, title
 * style and background that paintEvent fills. The badge moves to the cell's parent when the cell
 * is reparented, so event() has to repeat the cell's moves, shows and hides on it. With a round
 * icon, an event filter takes over the painting of the icon label.
 */
#include "app/shell/TabItemView.h"

#include "app/controls/CloseButton.h"
#include "app/helpers/ColorHelper.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

std::optional<BarItemIndex> barItemIndexFromRaw(qint64 raw)
{
    // Accepts 0 to 8, the values of BarItemIndex; 9 or -1 gives nullopt. The bound must grow with
    // the enum, or a new entry would be refused.
    if (raw < 0 || raw >= 9)
        return std::nullopt;
    return static_cast<BarItemIndex>(raw);
}

namespace {
const QColor kTitleGrey(168, 171, 178);
}

TabItemView::TabItemView(QWidget *parent)
    : QWidget(parent)
    , m_background(ColorHelper::fromHexStringWithHex(QStringLiteral("#3A3F47")))
    , m_imageView(new QLabel)
    , m_titleLabel(new QLabel)
{
    setFixedSize(70, 60);
    m_imageView->setFixedSize(30, 30);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFixedSize(70, 18);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(12);
    m_titleLabel->setFont(font);
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, kTitleGrey);
    m_titleLabel->setPalette(pal);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch();
    // The two labels were made without a parent; adding them to this layout makes them children of
    // the cell. They take 30 + 18 of its 60 points, and the stretches share the remaining 12.
    stack->addWidget(m_imageView, 0, Qt::AlignHCenter);
    stack->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    stack->addStretch();

    m_unreadL = new QPushButton(this);
    m_unreadL->setFlat(true);
    m_unreadL->setFixedSize(16, 16);
    m_unreadL->setFocusPolicy(Qt::NoFocus);
    // Presses on the badge go to whatever lies under it, so it does not block the cell.
    m_unreadL->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont badgeFont = m_unreadL->font();
    badgeFont.setPixelSize(8);
    m_unreadL->setFont(badgeFont);
    m_unreadL->setStyleSheet(QStringLiteral("QPushButton { background-color: #FF3B30; "
                                            "border-radius: 8px; color: white; padding: 0; }"));
    m_unreadL->hide();
}

// As a child of the cell's parent, the badge is not deleted along with the cell, so it is deleted
// here. If that parent destroyed the badge first, the QPointer is already null.
TabItemView::~TabItemView()
{
    if (m_unreadL && m_unreadL->parent() != this)
        delete m_unreadL;
}

void TabItemView::setTitle(const std::optional<QString> &title)
{
    m_title = title;
    m_titleLabel->setText(title.value_or(QString()));
}

void TabItemView::setImage(const QIcon &image)
{
    m_image = image;
    // In another state the icon is only stored; updateState shows it later.
    if (state == 0)
        showIcon(image);
}

void TabItemView::setAlternateImage(const QIcon &image)
{
    m_alternateImage = image;
    if (state == 1)
        showIcon(image);
}

void TabItemView::showIcon(const QIcon &icon)
{
    m_shownIcon = icon;
    m_imageView->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(30, 30));
}

// Only state 1 counts as selected; any other value gets the normal look. A selected cell without
// an alternate image keeps its normal one.
void TabItemView::updateState()
{
    QFont font = m_titleLabel->font();
    QPalette pal = m_titleLabel->palette();
    if (state == 1) {
        showIcon(m_alternateImage.isNull() ? m_image : m_alternateImage);
        pal.setColor(QPalette::WindowText, Qt::white);
        font.setWeight(QFont::Medium);
        m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("#1E2125"));
    } else {
        showIcon(m_image);
        pal.setColor(QPalette::WindowText, kTitleGrey);
        font.setWeight(QFont::Normal);
        m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("#3A3F47"));
    }
    m_titleLabel->setPalette(pal);
    m_titleLabel->setFont(font);
    update();
}

// A count of 99 shows as "99", 100 and above as "...", and zero or less hides the badge.
// m_badgeHidden records what was asked for, apart from whether the badge is on screen, so a cell
// hidden and shown again gets its badge back.
void TabItemView::setUnreadCount(qint32 count)
{
    if (count <= 0) {
        m_badgeHidden = true;
        m_unreadL->hide();
        return;
    }
    m_badgeHidden = false;
    m_unreadL->setText(count < 100 ? QString::number(count) : QStringLiteral("..."));
    placeBadge();
    // While a parented cell is hidden its badge stays hidden too, and the Show event brings it up.
    // Without a parent the badge is the cell's own child and appears with it.
    m_unreadL->setVisible(isVisible() || !parentWidget());
    m_unreadL->raise();
}

// In a 70 wide cell the badge starts at x = 70 - 15 - 16 = 39. For a cell at (0, 120) in its
// parent that maps to (39, 115). While the badge is still a child of the cell, its top is 0,
// because a child is clipped to its parent.
void TabItemView::placeBadge()
{
    // Top edge 5 points above the cell, trailing edge 15 points inside it.
    QPoint topLeft(width() - 15 - 16, -5);
    if (m_unreadL->parent() != this)
        topLeft = mapTo(parentWidget(), topLeft);
    else
        topLeft.setY(0);
    m_unreadL->move(topLeft);
}

bool TabItemView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        m_unreadL->setParent(parentWidget() ? parentWidget() : this);
        placeBadge();
        // Reparenting a widget hides it, so the visibility has to be set again.
        m_unreadL->setVisible(!m_badgeHidden && isVisible());
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeBadge();
        break;
    case QEvent::Show:
        placeBadge();
        m_unreadL->setVisible(!m_badgeHidden);
        m_unreadL->raise();
        break;
    case QEvent::Hide:
        // A sibling does not disappear with the cell by itself. m_badgeHidden is left alone for
        // the next Show.
        m_unreadL->hide();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// The action runs on the press, not the release, and for any mouse button.
void TabItemView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (action)
        action(*this);
}

void TabItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void TabItemView::setIconRound(bool round)
{
    if (m_iconRound == round)
        return;
    m_iconRound = round;
    if (round)
        m_imageView->installEventFilter(this);
    else
        m_imageView->removeEventFilter(this);
    m_imageView->update();
}

// Returning true for a paint event keeps QLabel from drawing its own square picture; an empty
// picture therefore paints nothing.
bool TabItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_iconRound || watched != m_imageView || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    // Whoever set the picture (a late avatar download sets it on the label
    // itself), it is drawn scaled into the icon through a circular clip.
    const QPixmap picture = m_imageView->pixmap();
    if (picture.isNull())
        return true;
    QPainter painter(m_imageView);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(m_imageView->rect()));
    painter.setClipPath(circle);
    // The picture is stretched to the label's full rectangle, so one that is not square is
    // distorted, not cropped.
    painter.drawPixmap(m_imageView->rect(), picture);
    return true;
}
