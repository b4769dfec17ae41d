#pragma once

#include <QString>

class QWidget;

// Pieces the login form and the password reset share.
namespace LoginHelpers {
// The user-perceived characters of a text (grapheme clusters): the unit of
// the minimum password length.
int characterCount(const QString &text);
// The glow in the accent colour under the forms' main buttons.
void addAccentShadow(QWidget *button);
// Miniaturises every main window; returns how many.
int miniaturizeLoginWindows();
} // namespace LoginHelpers
