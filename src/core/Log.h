#pragma once

#include <QString>

// The one console of the program. Every line goes through maskSecrets first,
// so access tokens, passwords and signatures never reach a terminal or a log.

// Replaces the values of secret query parameters, JSON members and headers
// with "***". Safe on any text; text without secrets comes back unchanged.
QString maskSecrets(const QString &text);

// Writes one line to the console (stderr), masked.
void consoleLog(const QString &line);
