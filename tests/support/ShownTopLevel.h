#pragma once

#include <QApplication>
#include <QWidget>

// The visible top-level window of kind T (the last one listed), or null.
template<class T> T *shownTopLevel()
{
    T *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            shown = t;
    return shown;
}
