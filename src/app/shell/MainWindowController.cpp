#include "app/shell/MainWindowController.h"

#include "app/helpers/StandBehind.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/LogOutView.h"
#include "app/shell/AppShell.h"
#include "app/shell/BaseSubTabVC.h"
#include "app/shell/LoginWindow.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"

#include <QApplication>
#include <QScreen>

namespace {
QPointer<MainWindowController> g_applicationMainVC;

constexpr QSize kLoginSize(350, 500);
constexpr QSize kMainContentSize(1022, 670);

QSize mainScreenSize()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {1280, 800};
}

// The teacher's set (role "2" or none stored) or every other role's.
struct PageSpec
{
    const char *identifier;
    const char *label;
    BarItemIndex index;
};
const PageSpec kSchedule {"schedule", "课表", BarItemIndex::schedule};
const PageSpec kStudyHub {"studyHubVC", "Lumora", BarItemIndex::studyHud};
const PageSpec kMessages {"messages", "消息", BarItemIndex::messages};
const PageSpec kStudents {"student", "通讯录", BarItemIndex::student};
const PageSpec kCloudDisk {"cloudDisk", "云盘", BarItemIndex::cloudDisk};
const PageSpec kMine {"barMine", "我的", BarItemIndex::personalInfo};
const PageSpec kMonitor {"tabMonitor", "监课", BarItemIndex::monitor};

bool loggedInAsTeacher()
{
    const QVariant role = Preferences::shared().value(PrefKeys::loginUserType);
    return !role.isValid() || role.toString() == QStringLiteral("2");
}

MainVCTableItem pageItem(const QString &identifier, const QString &label, BarItemIndex index)
{
    MainVCTableItem item;
    item.identifier = identifier;
    item.viewController = ShellFactories::shared().makePage(identifier);
    item.viewController->setObjectName(identifier);
    item.label = label;
    item.index = index;
    return item;
}
} // namespace

std::optional<MainWindowTab> mainWindowTabFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<MainWindowTab>(raw);
}

MainWindowController::MainWindowController()
{
    logoutView();
}

MainWindowController::~MainWindowController()
{
    if (g_applicationMainVC == this)
        g_applicationMainVC = nullptr;
    delete m_logoutView;
    delete m_tabVC;
    delete m_window;
}

MainWindowController *MainWindowController::applicationMainVC()
{
    return g_applicationMainVC;
}

void MainWindowController::setApplicationMainVC(MainWindowController *controller)
{
    g_applicationMainVC = controller;
}

LogOutView *MainWindowController::logoutView()
{
    if (!m_logoutView) {
        m_logoutView = new LogOutView;
        m_logoutView->onLogOut = [this] { showLoginContent(); };
        m_logoutView->onDismissed = [this] { m_steppedBehind.bringBack(); };
    }
    return m_logoutView;
}

LoginWindow *MainWindowController::window()
{
    if (!m_window) {
        loadWindow();
        windowDidLoad();
    }
    return m_window;
}

void MainWindowController::loadWindow()
{
    m_window = new LoginWindow;
    m_window->windowShouldClose = [this] { return windowShouldClose(); };
    m_window->windowWillClose = [this] { windowWillClose(); };
    WindowRegistry::shared().add(m_window, WindowKind::Main);
}

void MainWindowController::windowDidLoad()
{
    showLoginContent();
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::receiveSendChat,
        [this](const Notification &n) { openChatFromNotification(ChatRequest::c2c, n.object); });
    center.addObserver(this, NotificationNames::createGroupOrAddMembers,
        [this](const Notification &n) { openChatFromNotification(ChatRequest::group, n.object); });
    center.addObserver(this, NotificationNames::groupChatListed, [this](const Notification &n) {
        openChatFromNotification(ChatRequest::groupListed, n.object);
    });
    center.addObserver(
        this, NotificationNames::classGroupSendMsgNow, [this](const Notification &n) {
            openChatFromNotification(ChatRequest::classGroup, n.object);
        });
}

void MainWindowController::replaceContent(QWidget *content)
{
    QWidget *previous = m_window->setContent(content);
    // The tab content stays with the controller until the next login; a login
    // content goes (later: it may be the one asking for the switch).
    if (previous && previous != m_tabVC)
        previous->deleteLater();
}

void MainWindowController::showLoginContent()
{
    if (!m_window) {
        window(); // builds the window and shows the login content
        return;
    }
    // The login draws its own close and minimise buttons.
    m_window->setFramed(false);
    m_window->setMinimumSize(kLoginSize);
    m_window->setMaximumSize(kLoginSize);
    m_window->resize(kLoginSize);
    QPointer<MainWindowController> self(this);
    QWidget *login = ShellFactories::shared().makeLoginContent([self] {
        if (self)
            self->showMainContent();
    });
    replaceContent(login);
    AppShell::centerOnScreen(m_window);
}

void MainWindowController::showMainContent()
{
    // The tab pages load after the login window shows; a login that is
    // quicker waits for them, once however often it is asked again.
    ShellFactories &factories = ShellFactories::shared();
    if (factories.pagesPending()) {
        if (!m_waitingForPages) {
            m_waitingForPages = true;
            factories.whenPagesReady(this, [this] {
                m_waitingForPages = false;
                showMainContent();
            });
        }
        return;
    }
    LoginWindow *w = window();
    // The pages keep their own buttons hidden: the system's title bar serves.
    w->setFramed(true);
    w->setMaximumSize(mainScreenSize());
    w->setMinimumSize(kMainContentSize);
    w->resize(kMainContentSize);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    buildMainTabs();
    selectInitialTab();
    w->resize(kMainContentSize);
    AppShell::centerOnScreen(w);
    factories.sessionStarted();
}

void MainWindowController::buildMainTabs()
{
    MainTabVC *previous = m_tabVC;
    auto *tabs = new MainTabVC(this);
    tabs->tabDelegateProtocol = this;
    m_tabVC = tabs;
    replaceContent(tabs);
    // The previous tab content is released now, its pages with it.
    if (previous && previous != tabs)
        previous->deleteLater();

    auto &prefs = Preferences::shared();
    const QVariant userName = prefs.value(PrefKeys::userName);
    MainVCTableItem head;
    head.viewController = new PersonVC;
    head.viewController->setObjectName(QStringLiteral("avatarDefault"));
    head.identifier = QStringLiteral("avatarDefault");
    head.label = userName.typeId() == QMetaType::QString ? userName.toString() : QString();
    tabs->setHeadItem(head);

    const bool teacher = loggedInAsTeacher();
    const std::vector<PageSpec> pages = teacher
        ? std::vector<PageSpec> {kSchedule, kStudyHub, kMessages, kStudents, kCloudDisk, kMine}
        : std::vector<PageSpec> {kMonitor, kSchedule, kStudyHub, kMessages, kStudents, kMine};
    for (const PageSpec &spec : pages)
        tabs->addMainTabItem(pageItem(
            QString::fromUtf8(spec.identifier), QString::fromUtf8(spec.label), spec.index));
    MainVCTableItem temp
        = pageItem(QStringLiteral("ic_shouye_linshikeshi"), QString(), BarItemIndex::tempClass);
    if (teacher)
        temp.toolTip = QStringLiteral("临时课室");
    tabs->addBottomTabItem(temp);
}

void MainWindowController::selectInitialTab()
{
    if (!m_tabVC)
        return;
    const bool teacher = loggedInAsTeacher();
    const qint64 pages = m_tabVC->pageCount();
    if ((teacher && pages >= 2) || (!teacher && pages >= 1)) {
        m_tabVC->selectPage(0);
        const QList<TabItemView *> &items = m_tabVC->leftBar()->items;
        if (items.size() > 1) {
            items.at(1)->state = 1;
            items.at(1)->updateState();
        }
    }
}

void MainWindowController::showLogoutView()
{
    if (!m_window || !m_window->content())
        return;
    LogOutView *overlay = logoutView();
    if (overlay->parentWidget())
        return;
    QWidget *content = m_window->content();
    overlay->setParent(content);
    overlay->setGeometry(content->rect());
    // Pinned to the content's edges.
    content->installEventFilter(overlay);
    overlay->show();
    overlay->raise();
    stepFloatingWindowsBehind();
}

void MainWindowController::stepFloatingWindowsBehind()
{
    // The layout settings and the device check stay over every window: the
    // question would ask from beneath them. They stand behind while it asks.
    for (WindowKind kind : {WindowKind::SystemSetting, WindowKind::DeviceCheck})
        for (QWidget *w : WindowRegistry::shared().windows(kind))
            m_steppedBehind.add(w);
    m_window->raise();
    m_window->activateWindow();
}

bool MainWindowController::classroomBlocksLeaving()
{
    if (!WindowRegistry::shared().isClassroomOpen())
        return false;
    if (QWidget *key = QApplication::activeWindow())
        DJTipHUD::showStatus(QStringLiteral("请先退出打开的课堂"), key, 2);
    return true;
}

bool MainWindowController::canCloseMainWindow()
{
    return !classroomBlocksLeaving();
}

void MainWindowController::windowWillClose()
{
    consoleLog(QStringLiteral("windowWillClose"));
    AppShell::terminate();
}

void MainWindowController::openChatFromNotification(ChatRequest request, const QVariant &object)
{
    if (!object.isValid() || !m_tabVC)
        return;
    TabItemView *messages = nullptr;
    for (TabItemView *item : m_tabVC->leftBar()->items)
        if (item->barIndex == BarItemIndex::messages)
            messages = item; // the last one
    if (!messages)
        return;
    auto *page = dynamic_cast<MessageChatPage *>(m_tabVC->page(messages->index.value_or(0)));
    // An object of the wrong kind is ignored.
    if (page && !page->isChatObject(request, object))
        return;
    if (request == ChatRequest::groupListed) {
        if (page)
            page->listGroupChat(object);
        return;
    }
    m_tabVC->changeTab(messages);
    if (!page)
        return;
    switch (request) {
    case ChatRequest::c2c:
        page->openC2CChat(object);
        break;
    case ChatRequest::group:
        page->openGroupChat(object);
        break;
    case ChatRequest::classGroup:
        page->openClassGroupChat(object);
        break;
    case ChatRequest::groupListed:
        break;
    }
}
