#pragma once

#include <QObject>
#include <functional>

// The main queue of the program is the Qt event loop of the GUI thread.

// Any thread. Runs fn on the main thread, after the current event. When
// context is given, fn is dropped if context is destroyed before it runs;
// context must live on the main thread.
void runOnMainThread(std::function<void()> fn);
void runOnMainThread(QObject *context, std::function<void()> fn);

// Any thread.
bool isMainThread();
