#pragma once

#include <QIcon>
#include <QString>

// The application's identity, as the window menu, the update check and the
// crash reports name it.
namespace AppInfo {
inline const QString name = QStringLiteral("TaliroTeacher");
QString version(); // "1.0.0"
// The program's logo: the window and tray icon.
QIcon icon();
} // namespace AppInfo
