/*
 * Forwards the parent and defines the destructor out of line.
 */
#include "app/shell/ClassroomWindowHandle.h"

ClassroomWindowHandle::ClassroomWindowHandle(QObject *parent)
    : QObject(parent)
{
}

ClassroomWindowHandle::~ClassroomWindowHandle() = default;
