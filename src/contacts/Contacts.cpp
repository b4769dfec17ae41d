/*
 * Registers a factory that makes a new StudentsVC on each call.
 */
#include "contacts/Contacts.h"

#include "app/shell/ShellFactories.h"
#include "contacts/StudentsVC.h"

void Contacts::install()
{
    ShellFactories::shared().registerPage(QStringLiteral("student"), [] { return new StudentsVC; });
}
