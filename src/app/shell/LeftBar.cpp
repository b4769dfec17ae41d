/*
 * Draws the dark bar at the left of the main window and connects its entries to what they open.
 * Three stacked containers hold the avatar, the main entries and the bottom entry, while the
 * device check and settings buttons sit below them at fixed distances from the lower edge. Clicks
 * leave the bar in two ways: device check and settings windows are opened through WindowRegistry,
 * and avatar clicks and leaving go to the delegate.
 */
#include "app/shell/LeftBar.h"

#include "app/controls/CloseButton.h"
#include "app/controls/MenuCloseButton.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/AppShell.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/TabItemView.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"

#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Constructing the layout with the stack as its parent installs it there, and the stack then owns
// it.
QVBoxLayout *stackLayout(QWidget *stack, int spacing, Qt::Alignment alignment)
{
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(alignment);
    return layout;
}

void setupBarButton(
    CloseButton *button, const QString &normal, const QString &hover, const QString &tip)
{
    const QIcon normalIcon(QStringLiteral(":/images/%1.png").arg(normal));
    button->setImage(normalIcon);
    // The normal picture is also set as the exit picture, to match the separate hover picture in
    // enterImg.
    button->exitImg = normalIcon;
    button->enterImg = QIcon(QStringLiteral(":/images/%1.png").arg(hover));
    button->enterColor = Qt::transparent;
    button->setToolTip(tip);
    button->setFixedSize(20, 20);
}
} // namespace

LeftBar::LeftBar(QWidget *parent)
    : QWidget(parent)
    , m_headStack(new QWidget(this))
    , m_bottomStack(new QWidget(this))
    , m_mainStack(new QWidget(this))
    , m_headLayout(stackLayout(m_headStack, 0, Qt::AlignCenter))
    , m_bottomLayout(stackLayout(m_bottomStack, 0, Qt::AlignCenter))
    , m_mainLayout(stackLayout(m_mainStack, 10, Qt::AlignTop | Qt::AlignHCenter))
    , m_deviceSettingBtn(new CloseButton(this))
    , m_systemSettingBtn(new MenuCloseButton(this))
{
    setupBarButton(m_deviceSettingBtn, QStringLiteral("ic_shouye_jiance_normsl"),
        QStringLiteral("ic_shouye_jiance_hover"), QStringLiteral("设备检测"));
    connect(m_deviceSettingBtn, &QPushButton::clicked, this, &LeftBar::deviceBtnAction);
    setupBarButton(m_systemSettingBtn, QStringLiteral("ic_shouye_shezhi_normal"),
        QStringLiteral("ic_shouye_shezhi_hover"), QStringLiteral("系统设置"));
    // The button asks for its menu through this hook when pressed, so the menu is not built until
    // it is first needed.
    m_systemSettingBtn->menuCloseBtnLeftMouseAction
        = [this](MenuCloseButton &) { return leftMenu(); };
    resize(70, 670);
    placeParts();
}

// The menu is built once and kept as a child of the bar. Each entry carries its tag as data, and
// systemBtnMenuActions() decides by that tag and not by the visible title.
QMenu *LeftBar::leftMenu()
{
    if (!m_leftMenu) {
        m_leftMenu = new QMenu(QStringLiteral("系统设置"), this);
        for (const auto &[tag, title] : {std::pair {menuSystemSettings, QStringLiteral("系统设置")},
                 std::pair {menuQuit, QStringLiteral("软件退出")}}) {
            QAction *action = m_leftMenu->addAction(title);
            action->setData(tag);
            action->setEnabled(true);
            connect(action, &QAction::triggered, this,
                [this, action] { systemBtnMenuActions(action); });
        }
    }
    return m_leftMenu;
}

// At the initial 70 x 670 the main stack starts at y 110 and the bottom stack at 540, with the
// settings button at y 635 and the device button at 602, both at x 25. The device button is placed
// from the settings button's position, so the settings button must be moved first.
void LeftBar::placeParts()
{
    const int w = width();
    const int h = height();
    m_headStack->setGeometry(0, 40, w, 80);
    m_mainStack->setGeometry(0, (h - 450) / 2, w, 450);
    m_bottomStack->setGeometry(0, h - 80 - 50, w, 50);
    m_systemSettingBtn->move((w - 20) / 2, h - 15 - 20);
    m_deviceSettingBtn->move((w - 20) / 2, m_systemSettingBtn->y() - 13 - 20);
}

void LeftBar::resizeEvent(QResizeEvent *)
{
    placeParts();
}

// A plain QWidget subclass paints no background of its own, so the bar fills its whole area here,
// beneath its children.
void LeftBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorHelper::fromHexStringWithHex(QStringLiteral("#3A3F47")));
}

// Only lays the entry out; unlike the head and bottom methods, it does not add it to items.
void LeftBar::addMainItem(TabItemView *item)
{
    m_mainLayout->addWidget(item, 0, Qt::AlignHCenter);
}

// Besides laying it out, this remembers the entry in headIcon and items and routes its click
// through headIconAction() to the delegate.
void LeftBar::placeHeadItem(TabItemView *item)
{
    headIcon = item;
    m_headLayout->addWidget(item, 0, Qt::AlignCenter);
    items.append(item);
    // A circular avatar in the 30 x 30 icon: a style sheet's radius would
    // not clip the picture, so the icon paints through a circle.
    item->imageView()->setScaledContents(true);
    item->setIconRound(true);
    item->action = [this](TabItemView &) { headIconAction(); };
}

void LeftBar::addBottomItem(TabItemView *item)
{
    // Icon only.
    item->titleLabel()->hide();
    item->setToolTip(QStringLiteral("临时课室"));
    m_bottomLayout->addWidget(item, 0, Qt::AlignCenter);
    items.append(item);
}

// Without a delegate a click on the avatar does nothing.
void LeftBar::headIconAction()
{
    if (delegate)
        delegate->headIconClicked();
}

void LeftBar::deviceBtnAction()
{
    WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck);
}

// Only the system settings tag opens a window; any other item, or a null one, takes the leaving
// path.
void LeftBar::systemBtnMenuActions(QAction *item)
{
    if (item && item->data().toInt() == menuSystemSettings) {
        consoleLog(QStringLiteral("系统设置。。。。。。。。"));
        WindowRegistry::shared().bringForwardOrCreate(WindowKind::SystemSetting);
        return;
    }
    // An open classroom can veto leaving, so this check must come before the delegate is asked to
    // log out.
    if (MainWindowController::classroomBlocksLeaving())
        return;
    if (delegate)
        delegate->requestLogout();
}
