#include "platform/display/DisplayCompositor.h"

#include "platform/display/DisplaySelection.h"

#include <QByteArray>
#include <QGuiApplication>

bool DisplayCompositor::isRunning()
{
    if (!qGuiApp)
        return false;
    if (DisplaySelection::onX11())
        return DisplaySelection::ownedOnAnyScreen(QByteArrayLiteral("_NET_WM_CM_S"));
    return true;
}
