#pragma once

#include "app/helpers/StandBehind.h"
#include "app/shell/MainTabVC.h"

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/shell/LoginWindow.h"
class LogOutView;

// The tab the controller starts from.
enum class MainWindowTab { headIcon = 0, schedule = 1, students = 2, settings = 3 };
std::optional<MainWindowTab> mainWindowTabFromRaw(qint64 raw);

// The one main window of the run: builds it, switches it between the login
// content and the tab content of the user's role, opens chats that other
// pages ask for, refuses to close while a classroom is open and ends the
// program when it closes.
//
// Main thread.
class MainWindowController : public QObject, public MainTabVCProtocol
{
    Q_OBJECT
public:
    MainWindowController();
    ~MainWindowController() override;

    // The controller the application delegate keeps (settings' log-out reaches
    // it here).
    static MainWindowController *applicationMainVC();
    static void setApplicationMainVC(MainWindowController *controller);

    // Built, with the login content, on first use.
    LoginWindow *window();
    bool hasWindow() const { return m_window != nullptr; }

    LogOutView *logoutView();
    MainWindowTab activeTab = MainWindowTab::schedule;
    MainTabVC *tabVC() const override { return m_tabVC; }

    void showLoginContent();
    void showMainContent();
    void buildMainTabs();
    void selectInitialTab();
    void showLogoutView() override;

    bool canCloseMainWindow();
    // While a classroom window is open, shows "请先退出打开的课堂" over the
    // active window and answers true: the main window may not be left.
    static bool classroomBlocksLeaving();
    bool windowShouldClose() { return canCloseMainWindow(); }
    void windowWillClose();

    // The three chat notifications: each needs its kind of object.
    // groupListed: a new group's row is put on top of the list, and the
    // teacher stays where she is (she moved on while it was being made).
    enum class ChatRequest { c2c, group, classGroup, groupListed };
    void openChatFromNotification(ChatRequest request, const QVariant &object);

private:
    void loadWindow();
    void windowDidLoad();
    void replaceContent(QWidget *content);
    void stepFloatingWindowsBehind();

    QPointer<LoginWindow> m_window;
    QPointer<LogOutView> m_logoutView;
    QPointer<MainTabVC> m_tabVC;
    // The windows kept over every other that stand behind the quit question.
    StandBehind m_steppedBehind;
    bool m_waitingForPages = false;
};

// The page of the messages tab as the main window sees it.
class MessageChatPage
{
public:
    virtual ~MessageChatPage() = default;
    // Whether the object is of the kind the request must carry (a
    // `StudentModel`, a `MessageListModel`, a `ClassGroupModel`).
    virtual bool isChatObject(
        MainWindowController::ChatRequest request, const QVariant &object) const = 0;
    virtual void openC2CChat(const QVariant &student) = 0;
    virtual void openGroupChat(const QVariant &conversation) = 0;
    virtual void openClassGroupChat(const QVariant &classGroup) = 0;
    virtual void listGroupChat(const QVariant &conversation) = 0;
};
