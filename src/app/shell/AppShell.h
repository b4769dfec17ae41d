#pragma once

#include <QWidget>
#include <functional>

// Program-wide window operations of the shell.
namespace AppShell {
// Ends the program (the platform's terminate). Tests replace the handler.
void terminate();
void setTerminateHandler(std::function<void()> handler);
// Moves a top-level window to the centre of its screen.
void centerOnScreen(QWidget *window);
// Brings a window forward: shown, not minimised, raised and active.
void bringForward(QWidget *window);
// Lets the window manager move the window holding `view` with the mouse,
// as a drag on its title bar would.
void startWindowMove(QWidget *view);
// The whole interface stays light whatever the desktop's theme.
void forceLightAppearance();
} // namespace AppShell
