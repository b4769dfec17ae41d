/*
 * Answers by asking DisplaySelection for an owner of the window manager selection.
 */
#include "platform/display/DisplayWindowManager.h"

#include "platform/display/DisplaySelection.h"

#include <QByteArray>

bool DisplayWindowManager::isRunning()
{
    return DisplaySelection::managed(QByteArrayLiteral("WM_S"));
}
