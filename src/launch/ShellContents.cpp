/*
 * Runs the installers of the login layer and the launch-time services.
 */
#include "launch/ShellContents.h"

#include "launchservices/AppServices.h"
#include "login/LoginContent.h"

void registerShellContents()
{
    LoginContent::install();
    AppServices::install();
}
