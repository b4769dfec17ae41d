#include "app/launch/ShellContents.h"

#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "api/ui/LoginContent.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "classroom/Classroom.h"
#include "settings/Settings.h"

void registerShellContents()
{
    LoginContent::install();
    Classroom::install();
    Settings::install();
    auto &factories = ShellFactories::shared();
    factories.setAvatarAddressFetcher(
        [](QObject *context, std::function<void(const QString &)> done) {
            HttpRequest::shared().getHeadImageUrl(
                HttpRequest::guarded(context, [done](const QVariant &value) {
                    // Anything but a text changes nothing.
                    if (value.typeId() == QMetaType::QString)
                        done(value.toString());
                }));
        });

    // The temporary-classroom requests send the entered classroom's channel.
    TempClassroomChannel::setReader([] { return Global::shared().channelKey; });
}
