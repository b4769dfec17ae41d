/*
 * Counts grapheme clusters and minimises the login windows among the application's top-level
 * widgets.
 */
#include "LoginHelpers.h"

#include "LoginWindow.h"

#include <QApplication>
#include <QTextBoundaryFinder>

namespace LoginHelpers {

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    // The finder returns -1 past the end, so empty text gives 0; "e" plus a combining accent gives
    // 1.
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

int miniaturizeLoginWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<LoginWindow *>(w))
            continue;
        w->showMinimized();
        ++n;
    }
    return n;
}

} // namespace LoginHelpers
