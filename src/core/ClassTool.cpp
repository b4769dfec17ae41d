/*
 * Checks raw shortcut values before casting them to a tool, and holds the single ClassTool,
 * created on the first call.
 */
#include "core/ClassTool.h"

std::optional<ClassToolShorCutType> classToolShorCutTypeFromRaw(int raw)
{
    switch (raw) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return static_cast<ClassToolShorCutType>(raw);
    default:
        return std::nullopt;
    }
}

ClassTool &ClassTool::shared()
{
    static ClassTool instance;
    return instance;
}
