#include "platform/display/DisplayWindowManager.h"

#include "platform/display/DisplaySelection.h"

#include <QByteArray>
#include <QGuiApplication>

bool DisplayWindowManager::isRunning()
{
    if (!qGuiApp)
        return false;
    if (DisplaySelection::onX11())
        return DisplaySelection::ownedOnAnyScreen(QByteArrayLiteral("WM_S"));
    return true;
}
