/*
 * Exports the unmangled symbol that SubsystemsModule::entryPoint names, forwarding to
 * registerSubsystemContents().
 */
#include "subsystems/SubsystemsModule.h"

#include "subsystems/SubsystemContents.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void taliroRegisterSubsystems()
{
    registerSubsystemContents();
}
