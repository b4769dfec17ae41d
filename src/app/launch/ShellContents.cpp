#include "ShellContents.h"

#include "HttpHandler.h"
#include "LoginContent.h"
#include "ShellFactories.h"

void registerShellContents()
{
    LoginContent::install();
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
}
