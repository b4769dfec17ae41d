/*
 * Supplies the fixed version text and the logo from resources.
 */
#include "app/shell/AppInfo.h"

namespace AppInfo {
QString version()
{
    return QStringLiteral("1.0.0");
}

QIcon icon()
{
    return QIcon(QStringLiteral(":/images/loginLogo.png"));
}
} // namespace AppInfo
