#include "app/shell/MainTabVC.h"

#include "app/helpers/ImageHelpers.h"
#include "app/shell/AppShell.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QFile>
#include <QStackedWidget>

MainTabVC::MainTabVC(MainWindowController *windowController, QWidget *parent)
    : QWidget(parent)
    , m_windowController(windowController)
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("tabs"));
    resize(1022, 670);
    if (windowController && windowController->hasWindow())
        resize(windowController->window()->size());
    m_stack->setGeometry(rect());
    leftBar();

    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::unReadMessage,
        [this](const Notification &n) { receivedUnreadNum(n.object); });
    center.addObserver(this, NotificationNames::updateUserIconFinish,
        [this](const Notification &n) { receiveUpdateUserIcon(n.object); });

    QPointer<MainTabVC> self(this);
    ShellFactories::shared().fetchAvatarAddress(this, [self](const QString &address) {
        if (self && self->m_leftBar && self->m_leftBar->headIcon)
            self->loadAvatar(address, false);
    });
}

MainWindowController *MainTabVC::tabDelegate() const
{
    return m_windowController;
}

LeftBar *MainTabVC::leftBar()
{
    if (!m_leftBar) {
        m_leftBar = new LeftBar(this);
        m_leftBar->delegate = this;
        m_leftBar->setGeometry(0, 0, 70, height());
        m_leftBar->raise();
    }
    return m_leftBar;
}

void MainTabVC::resizeEvent(QResizeEvent *)
{
    m_stack->setGeometry(rect());
    if (m_leftBar)
        m_leftBar->setGeometry(0, 0, 70, height());
}

namespace {
QIcon namedImage(const QString &name)
{
    const QString path = QStringLiteral(":/images/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
} // namespace

void MainTabVC::setHeadItem(const MainVCTableItem &item)
{
    auto *view = new TabItemView;
    view->setTitle(item.label);
    view->controllerIdentifier = item.identifier;
    view->setImage(namedImage(item.identifier));
    view->state = 0;
    view->updateState();
    leftBar()->placeHeadItem(view);
    // The head entry carries no page; its controller stays with the tab view.
    if (item.viewController) {
        item.viewController->setParent(this);
        item.viewController->hide();
    }
}

void MainTabVC::addMainTabItem(const MainVCTableItem &item)
{
    addPage(item, false);
}

void MainTabVC::addBottomTabItem(const MainVCTableItem &item)
{
    addPage(item, true);
}

void MainTabVC::addTabViewItem(const MainVCTableItem &item)
{
    MainVCTableItem plain = item;
    plain.index.reset();
    addPage(plain, false);
}

void MainTabVC::addPage(const MainVCTableItem &item, bool bottom)
{
    QWidget *page = item.viewController ? item.viewController : new QWidget;
    if (page->objectName().isEmpty())
        page->setObjectName(item.identifier);
    m_stack->addWidget(page);

    auto *view = new TabItemView;
    if (!bottom)
        view->setTitle(item.label);
    view->controllerIdentifier = page->objectName();
    view->setImage(namedImage(view->controllerIdentifier));
    view->setAlternateImage(namedImage(view->controllerIdentifier + QStringLiteral("_selected")));
    view->action = [this](TabItemView &clicked) { changeTab(&clicked); };
    view->state = 0;
    view->updateState();
    if (bottom) {
        leftBar()->addBottomItem(view);
    } else {
        leftBar()->addMainItem(view);
        leftBar()->items.append(view);
    }
    if (!item.toolTip.isEmpty())
        view->setToolTip(item.toolTip);
    view->index = m_tabIndex;
    view->barIndex = item.index;
    ++m_tabIndex;
}

QWidget *MainTabVC::page(qint64 index) const
{
    return index >= 0 && index < m_stack->count() ? m_stack->widget(int(index)) : nullptr;
}

qint64 MainTabVC::pageCount() const
{
    return m_stack->count();
}

void MainTabVC::selectPage(qint64 index)
{
    if (index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(int(index));
}

qint64 MainTabVC::selectedPage() const
{
    return m_stack->currentIndex();
}

TabItemView *MainTabVC::firstItem(BarItemIndex kind) const
{
    if (!m_leftBar)
        return nullptr;
    for (TabItemView *item : m_leftBar->items)
        if (item->barIndex == kind)
            return item;
    return nullptr;
}

void MainTabVC::changeTab(TabItemView *item)
{
    if (!item)
        return;
    TabItemView *previous = m_tempItem;
    if (!previous && leftBar()->items.size() > 1)
        previous = leftBar()->items.at(1);
    if (previous) {
        previous->state = 0;
        previous->updateState();
    }
    item->state = 1;
    item->updateState();
    m_tempItem = item;

    if (item->barIndex == BarItemIndex::deviceCheck) {
        WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck);
        return;
    }
    selectPage(item->index.value_or(0));
    // The badge is hidden only while the messages tab shows.
    if (TabItemView *messages = firstItem(BarItemIndex::messages))
        messages->setUnreadCount(item->barIndex == BarItemIndex::messages ? 0 : m_unreadTotal);
}

void MainTabVC::headIconClicked()
{
    MainWindowController *controller = tabDelegate();
    if (!controller || !controller->tabVC())
        return;
    MainTabVC *tabs = controller->tabVC();
    if (TabItemView *mine = tabs->firstItem(BarItemIndex::personalInfo))
        tabs->changeTab(mine);
}

void MainTabVC::requestLogout()
{
    if (MainWindowController *controller = tabDelegate())
        controller->showLogoutView();
}

void MainTabVC::receivedUnreadNum(const QVariant &object)
{
    // A number only; a text or anything else is ignored.
    switch (object.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        break;
    default:
        return;
    }
    m_unreadTotal = qint32(object.toLongLong());
    TabItemView *messages = firstItem(BarItemIndex::messages);
    if (!messages)
        return;
    if (m_tempItem && m_tempItem->barIndex == BarItemIndex::messages)
        messages->setUnreadCount(0);
    else
        messages->setUnreadCount(m_unreadTotal);
}

void MainTabVC::receiveUpdateUserIcon(const QVariant &object)
{
    if (object.typeId() != QMetaType::QString || !m_leftBar || !m_leftBar->headIcon)
        return;
    loadAvatar(object.toString(), true);
}

void MainTabVC::loadAvatar(const QString &address, bool placeholderWhileLoading)
{
    QLabel *view = m_leftBar->headIcon->imageView();
    const QUrl url(address);
    if (placeholderWhileLoading) {
        ImageHelpers::loadImageWithPlaceholder(view, url);
        return;
    }
    QPointer<LeftBar> bar = m_leftBar;
    ImageHelpers::loadImage(view, url, [bar](const WebImageResult &result) {
        if (!result.ok() && bar && bar->headIcon)
            bar->headIcon->setImage(namedImage(QStringLiteral("avatarDefault")));
    });
}
