/*
 * Keeps one process-wide gate pointer that is stored and returned as given; it is never deleted
 * here.
 */
#include "api/UpdateGate.h"

namespace {
UpdateGate *g_gate = nullptr;
}

UpdateGate *UpdateGate::shared()
{
    return g_gate;
}

void UpdateGate::setShared(UpdateGate *gate)
{
    g_gate = gate;
}
