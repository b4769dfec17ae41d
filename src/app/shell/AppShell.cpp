/*
 * Carries out the shell's program-wide actions: quitting, ending a session, placing and showing
 * windows, and setting the light look and Qt's translations. Quitting, signing out and the window
 * manager check go through replaceable handlers held in function-local statics, so other libraries
 * or tests can install theirs without this code knowing them. The window functions ignore a null
 * window.
 */
#include "app/shell/AppShell.h"
#include "app/shell/ShellFactories.h"

#include "core/Preferences.h"
#include "platform/display/DisplayWindowManager.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

namespace AppShell {

namespace {
// A static inside a function is built on first use, so a handler can be installed at any time,
// even during static initialisation.
std::function<void()> &terminateHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()> &signOutHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<bool()> &windowManagerProbe()
{
    static std::function<bool()> probe;
    return probe;
}
} // namespace

void terminate()
{
    if (terminateHandler())
        terminateHandler()();
    else
        QCoreApplication::quit();
}

// Passing an empty function restores the default, which quits the application.
void setTerminateHandler(std::function<void()> handler)
{
    terminateHandler() = std::move(handler);
}

// The stored secrets go first, then the sign-out handler runs if one is installed, and
// sessionEnded() comes last, so the later two already find the secrets cleared.
void endSession()
{
    auto &prefs = Preferences::shared();
    for (const QString &key : {PrefKeys::userToken, PrefKeys::imSig, PrefKeys::kTXYSigId})
        prefs.setValue(QVariant(), key);
    if (signOutHandler())
        signOutHandler()();
    ShellFactories::shared().sessionEnded();
}

void setSignOutHandler(std::function<void()> handler)
{
    signOutHandler() = std::move(handler);
}

void centerOnScreen(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar and borders, and move() positions that frame, so the whole
    // window is centred. On an available area of 1920 x 1040 at the origin, a 1022 x 670 frame
    // lands at 449, 185.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void bringForward(QWidget *window)
{
    if (!window)
        return;
    // A window that was disabled must take input again once it is in front.
    window->setEnabled(true);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void giveBack(QWidget *window)
{
    if (!window)
        return;
    if ((window->windowState() & Qt::WindowMinimized) || !window->isVisible()) {
        // The minimised flag is cleared while the window is hidden, so show() maps it in its
        // normal state.
        window->hide();
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->raise();
    window->activateWindow();
    window->update();
}

void putAside(QWidget *window)
{
    if (!window)
        return;
    // An installed probe replaces the display's answer entirely.
    const bool managed
        = windowManagerProbe() ? windowManagerProbe()() : DisplayWindowManager::isRunning();
    if (managed)
        window->showMinimized();
    else
        window->hide();
}

void setWindowManagerProbeForTesting(std::function<bool()> probe)
{
    windowManagerProbe() = std::move(probe);
}

void startWindowMove(QWidget *view)
{
    if (!view)
        return;
    // A widget has no window handle until its native window exists; until then there is nothing to
    // move.
    if (QWindow *window = view->window()->windowHandle())
        window->startSystemMove();
}

void forceLightAppearance()
{
    // Fusion draws the same everywhere; its standard palette is the light one.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Read after the style is set, so that the palette comes from Fusion; if Fusion is
    // unavailable, the current style supplies it. The five roles below are then fixed regardless
    // of what the style gave.
    QPalette light = QApplication::style()->standardPalette();
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(light);
}

int loadQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    for (const char *catalogue : {"qtbase", "qtwebengine"}) {
        // The application owns an installed translator, which must live as long as its texts are
        // used. One that fails to load or install is deleted and not counted, so the result lies
        // between 0 and 2.
        auto *translator = new QTranslator(qApp);
        if (translator->load(QLatin1String(catalogue) + QStringLiteral("_zh_CN"), folder)
            && QCoreApplication::installTranslator(translator))
            ++loaded;
        else
            delete translator;
    }
    return loaded;
}

} // namespace AppShell
