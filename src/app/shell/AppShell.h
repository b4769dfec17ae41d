#pragma once

#include <QWidget>
#include <functional>

// Program-wide window operations of the shell.
namespace AppShell {
// Ends the program (the platform's terminate). Tests replace the handler.
void terminate();
void setTerminateHandler(std::function<void()> handler);
// Ends the signed-in session: the session's secrets (token and signatures)
// leave the settings and the sign-out handler signs out of the services the
// login signed in to. Saved accounts, the role and every other key stay.
void endSession();
// Installed by the login subsystem (it knows the instant-messaging service).
void setSignOutHandler(std::function<void()> handler);
// Moves a top-level window to the centre of its screen.
void centerOnScreen(QWidget *window);
// Brings a window forward: shown, not minimised, raised and active.
void bringForward(QWidget *window);
// Gives back a window minimised or off the screen (the tray, the Window
// menu): mapped afresh, not minimised, raised and active, and painted whole
// at once. Only flipping a minimised window's state back leaves it, under a
// window manager with a compositor, an empty frame until it is clicked.
void giveBack(QWidget *window);
// Takes a window out of sight for a while, until giveBack: minimised, or
// hidden where nothing minimises it (X without a window manager), where it
// would stay on the screen under or over what was to take its place.
void putAside(QWidget *window);
// Tests: whether the display minimises windows (null: the display's answer).
void setWindowManagerProbeForTesting(std::function<bool()> probe);
// Lets the window manager move the window holding `view` with the mouse,
// as a drag on its title bar would.
void startWindowMove(QWidget *view);
// The whole interface stays light whatever the desktop's theme.
void forceLightAppearance();
// Qt's own texts (file dialogs, standard buttons, the web views' menus) in
// the program's language, Simplified Chinese. Returns how many of Qt's
// catalogues were found; without them Qt speaks English.
int loadQtTranslations();
} // namespace AppShell
