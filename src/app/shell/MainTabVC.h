#pragma once

#include "app/shell/LeftBar.h"
#include "app/shell/TabItemView.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class MainTabVC;
class MainWindowController;
class QStackedWidget;

// One page handed to the tab view: its view, identifier, label and kind.
struct MainVCTableItem
{
    QWidget *viewController = nullptr;
    QString identifier;
    std::optional<QString> label;
    std::optional<BarItemIndex> index = BarItemIndex::schedule;
    QString toolTip;
};

// What the tab view asks of the main window controller.
class MainTabVCProtocol
{
public:
    virtual ~MainTabVCProtocol() = default;
    virtual MainTabVC *tabVC() const = 0;
    virtual void showLogoutView() = 0;
};

// The content of the main window after login: the pages of the signed-in
// user's role, switched by the dark left bar. The left bar lies over the
// pages' left 70 points; each page has the whole content size.
class MainTabVC : public QWidget, public LeftBarProtocol
{
    Q_OBJECT
public:
    // The main window controller; the view takes its window's size.
    explicit MainTabVC(MainWindowController *windowController, QWidget *parent = nullptr);

    MainTabVCProtocol *tabDelegateProtocol = nullptr;
    // The main window controller that owns this view.
    MainWindowController *tabDelegate() const;

    LeftBar *leftBar();
    qint64 tabIndex() const { return m_tabIndex; }
    TabItemView *tempItem() const { return m_tempItem; }

    void setHeadItem(const MainVCTableItem &item);
    void addMainTabItem(const MainVCTableItem &item);
    void addBottomTabItem(const MainVCTableItem &item);
    // Any other caller's page: as a main item without a kind.
    void addTabViewItem(const MainVCTableItem &item);

    void changeTab(TabItemView *item);
    void headIconClicked() override;
    void requestLogout() override;

    // The pages in tab view order, and the one shown.
    QWidget *page(qint64 index) const;
    qint64 pageCount() const;
    void selectPage(qint64 index);
    qint64 selectedPage() const;

    void receivedUnreadNum(const QVariant &object);
    void receiveUpdateUserIcon(const QVariant &object);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addPage(const MainVCTableItem &item, bool bottom);
    TabItemView *firstItem(BarItemIndex kind) const;
    void loadAvatar(const QString &address, bool placeholderWhileLoading);

    QPointer<MainWindowController> m_windowController;
    LeftBar *m_leftBar = nullptr;
    QStackedWidget *m_stack;
    qint64 m_tabIndex = 0;
    QPointer<TabItemView> m_tempItem;
    // The last unread total heard: the badge shows it again once the
    // messages tab is left.
    qint32 m_unreadTotal = 0;
};
