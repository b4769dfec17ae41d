#include "messaging/Messaging.h"

#include "app/shell/ShellFactories.h"
#include "messaging/conversations/MessageVC.h"

namespace Messaging {

void install()
{
    ShellFactories::shared().registerPage(
        QStringLiteral("messages"), [] { return static_cast<QWidget *>(new MessageVC); });
}

} // namespace Messaging
