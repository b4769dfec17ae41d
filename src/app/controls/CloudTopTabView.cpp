/*
 * Draws a segmented tab bar, the card behind pop-up lists and a two-button channel switch.
 * CloudTopTabView::setItems copies the bar's size, font, colours and corner flags into the tabs it
 * creates, so these have to be set before the call. A click on a tab runs chooseItem, which moves
 * state 1 from the old tab to the new one and passes the tag on. Delegates are held as QObject
 * pointers and reached through dynamic_cast, so an object without the interface, or one already
 * destroyed, simply gets no call.
 */
#include "app/controls/CloudTopTabView.h"

#include "app/helpers/ColorHelper.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}
} // namespace

CloudTopBtn::CloudTopBtn(QWidget *parent)
    : QPushButton(parent)
    , selectBtnBgColor(ColorHelper::baseBackColor())
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

// The colours are read here and not while painting: a colour field changed later shows only after
// the next setState. A value other than 1 counts as unselected.
void CloudTopBtn::setState(int state)
{
    m_state = state;
    m_background = state == 1 ? selectBtnBgColor : QColor(Qt::transparent);
    setTitleColor(this, state == 1 ? selectTextColor : unSelectTextColor);
    update();
}

void CloudTopBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath path;
    path.addRoundedRect(r, cornerRadius, cornerRadius);
    // The union with a plain rectangle over the upper half fills the notches of the top corners,
    // while the lower corners keep their radius.
    if (roundBottomCornersOnly) // square the top corners
        path = path.united([&] {
            QPainterPath top;
            top.addRect(QRectF(r.x(), r.y(), r.width(), r.height() / 2));
            return top;
        }());
    painter.fillPath(path, m_background);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

CloudTopTabView::CloudTopTabView(QWidget *parent)
    : QWidget(parent)
    , selectBtnBgColor(ColorHelper::baseBackColor())
{
    btnFont = font();
    btnFont.setPixelSize(14);
}

QList<CloudTopBtn *> CloudTopTabView::tabs() const
{
    return findChildren<CloudTopBtn *>(Qt::FindDirectChildrenOnly);
}

// Colours and geometry are fixed at this moment; a later resize of the bar does not move the tabs.
// An empty list sets only the bar's own corner radius: a full-cornered bar 30 high gets 15.
void CloudTopTabView::setItems(const QStringList &titles)
{
    m_cornerRadius = isFullCorner ? height() / 2.0 : 0;
    update();
    if (titles.isEmpty())
        return;
    // Kept as a double so that rounding losses do not add up: three tabs in a bar 100 wide start
    // at 0, 33 and 67.
    const double tabWidth = double(width()) / titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        auto *tab = new CloudTopBtn(this);
        // isNorCorner wins over isFullCorner for the tabs and gives radius 2. With neither flag,
        // the radius is 8 and only the bottom corners are round.
        tab->cornerRadius = isFullCorner ? height() / 2.0 : 8;
        if (isNorCorner)
            tab->cornerRadius = 2;
        else if (!isFullCorner)
            tab->roundBottomCornersOnly = true;
        tab->tag = 100 + i;
        tab->setText(titles[i]);
        tab->setFont(btnFont);
        tab->setGeometry(QRectF(i * tabWidth, 0, tabWidth, height()).toRect());
        tab->selectTextColor = selectTextColor;
        tab->unSelectTextColor = unSelectTextColor;
        tab->selectBtnBgColor = selectBtnBgColor;
        tab->setState(0);
        connect(tab, &QPushButton::clicked, this, [this, tab] { chooseItem(tab); });
        // The first tab starts selected through setState, not chooseItem, so the delegate is not
        // told about it.
        if (i == 0) {
            tab->setState(1);
            selectBtn = tab;
        }
        // Needed when the bar is already visible: children added to a shown widget stay hidden
        // until shown.
        tab->show();
    }
}

// `sender` must not be null. Choosing the tab that is already selected switches it off and on
// again, and the delegate is still told.
void CloudTopTabView::chooseItem(CloudTopBtn *sender)
{
    if (selectBtn)
        selectBtn->setState(0);
    selectBtn = sender;
    sender->setState(1);
    if (auto *receiver = dynamic_cast<CloudTopViewDelegate *>(delegate.data()))
        receiver->didChooseTab(sender->tag);
}

void CloudTopTabView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, defaultBgColor);
}

// The container starts without a parent, and that is the mark that setupContainerView has not yet
// run.
BaseListView::BaseListView(QWidget *parent)
    : QWidget(parent)
    , m_containerView(new QWidget)
{
}

// May run again: the container is adopted and styled only the first time, while its geometry and
// the shadow are renewed.
void BaseListView::setupContainerView()
{
    if (!m_containerView->parent()) {
        m_containerView->setParent(this);
        m_containerView->setObjectName(QStringLiteral("containerView"));
        m_containerView->setAttribute(Qt::WA_StyledBackground);
        // The selector by object name keeps the white rounded background from spreading to widgets
        // placed inside the container.
        m_containerView->setStyleSheet(
            QStringLiteral("#containerView { background-color: white; border-radius: 4px; }"));
        m_containerView->show();
    }
    // 2 points outside the card's own edges.
    m_containerView->setGeometry(rect().adjusted(-2, -2, 2, 2));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(4);
    // The widget takes ownership of the effect and deletes the one it had before.
    setGraphicsEffect(shadow);
}

void BaseListView::resizeEvent(QResizeEvent *)
{
    if (m_containerView->parent() == this)
        m_containerView->setGeometry(rect().adjusted(-2, -2, 2, 2));
}

VerticalSwitchTable::VerticalSwitchTable(QWidget *parent)
    : QWidget(parent)
    , m_bgView(new BaseListView(this))
{
    // The size comes first because the container and both buttons are measured from it: a height
    // of 50 gives halves of 25. The container is also adopted before the buttons are made, so they
    // are stacked above it.
    m_bgView->setGeometry(0, 0, 100, 50);
    m_bgView->setupContainerView();
    m_topButton = makeButton(QStringLiteral("通道T"), 3000);
    m_bottomButton = makeButton(QStringLiteral("通道S"), 3001);
    const int half = m_bgView->height() / 2;
    m_topButton->setGeometry(0, 0, m_bgView->width(), half);
    m_bottomButton->setGeometry(0, half, m_bgView->width(), half);
    resize(100, 50);
}

// The resting look is set directly as well as in the exit fields, since those have no effect
// before the first hover. The tag is a dynamic property that switchTableAction reads back.
CloseButton *VerticalSwitchTable::makeButton(const QString &title, int tag)
{
    auto *button = new CloseButton(m_bgView);
    QFont f = button->font();
    f.setPixelSize(10);
    button->setFont(f);
    button->setBackgroundColor(Qt::white);
    button->setProperty("tag", tag);
    button->setText(title);
    setTitleColor(button, hex("#373A45"));
    button->enterTitleColor = ColorHelper::baseBackColor();
    button->enterColor = hex("#EDEDED");
    button->exitTitleColor = hex("#373A45");
    connect(button, &QPushButton::clicked, this, [this, button] { switchTableAction(button); });
    return button;
}

// A null sender, like a tag other than 3000, is reported as false.
void VerticalSwitchTable::switchTableAction(CloseButton *sender)
{
    if (auto *receiver = dynamic_cast<VerticalSwitchTableDelegate *>(delegate.data()))
        receiver->didChooseChannel(sender && sender->property("tag").toInt() == 3000);
}

// Left presses are taken by the buttons themselves. What arrives here is a press beside them, or
// one with another mouse button, which QPushButton ignores; accepting it keeps it from the
// parents.
void VerticalSwitchTable::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (auto *receiver = dynamic_cast<VerticalSwitchTableDelegate *>(delegate.data()))
        receiver->didClickBackground();
}
