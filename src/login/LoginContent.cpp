#include "login/LoginContent.h"

#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "login/LoginVC.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "core/Log.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>

namespace LoginContent {

void install()
{
    // The network notice goes to the key window, when there is one.
    HttpRequest::setUiHooks({[](const QString &text) {
                                 if (QWidget *key = QApplication::activeWindow())
                                     DJTipHUD::showStatus(text, key);
                             },
        [] { DJLayerView::dismiss(); }});

    ShellFactories &factories = ShellFactories::shared();
    factories.setLoginContentFactory([](std::function<void()> loginComplete) -> QWidget * {
        auto *login = new LoginVC;
        login->loginComplete = [loginComplete](const QString &) {
            if (loginComplete)
                loginComplete();
        };
        return login;
    });
    factories.setAvatarAddressFetcher(
        [](QObject *context, std::function<void(const QString &)> done) {
            HttpRequest::shared().getHeadImageUrl(
                HttpRequest::guarded(context, [done](const QVariant &value) {
                    // Anything but a text changes nothing.
                    if (value.typeId() == QMetaType::QString)
                        done(value.toString());
                }));
        });

    // Leaving the account signs out of the IM service the login signed in to.
    AppShell::setSignOutHandler([] {
        V2TIMManager::sharedInstance().logout({}, [](int code, const QString &desc) {
            consoleLog(QStringLiteral("im logout failed: %1 %2").arg(code).arg(desc));
        });
    });

    // The temporary-classroom requests send the entered classroom's channel.
    TempClassroomChannel::setReader([] { return Global::shared().channelKey; });
}

} // namespace LoginContent
