#pragma once

#include <QString>

// Pieces the login form and the password reset share.
namespace LoginHelpers {
// The user-perceived characters of a text (grapheme clusters): the unit of
// the minimum password length.
int characterCount(const QString &text);
// Miniaturises every main window; returns how many.
int miniaturizeLoginWindows();
} // namespace LoginHelpers
