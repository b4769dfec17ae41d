/*
 * Counts user-perceived characters, gives buttons their glow and minimises the login windows,
 * through free functions that keep no state between calls.
 */
#include "login/LoginHelpers.h"

#include "app/helpers/ColorHelper.h"
#include "app/shell/LoginWindow.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QTextBoundaryFinder>

namespace LoginHelpers {

int characterCount(const QString &text)
{
    // An "e" followed by a combining accent has a size of 2 but counts as 1 here; an empty text
    // counts as 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

void addAccentShadow(QWidget *button)
{
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setColor(ColorHelper::baseBackColor());
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 0);
    button->setGraphicsEffect(shadow);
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
