/*
 * Answers by asking DisplaySelection for an owner of the per-screen compositing selection, afresh
 * on each call.
 */
#include "platform/display/DisplayCompositor.h"

#include "platform/display/DisplaySelection.h"

#include <QByteArray>

bool DisplayCompositor::isRunning()
{
    return DisplaySelection::managed(QByteArrayLiteral("_NET_WM_CM_S"));
}
