#include "login/LoginContent.h"

#include "api/HttpHandler.h"
#include "api/TempClassroomChannel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "app/shell/AppShell.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "core/Log.h"
#include "login/LoginVC.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>
#include <QPointer>
#include <memory>

namespace {

void askAvatarAddress(QObject *context, const std::shared_ptr<QPointer<ReadRetry>> &retry,
    const std::function<void(const QString &)> &done)
{
    HttpRequest::shared().getHeadImageUrl(HttpRequest::guarded(context,
                                              [retry, done](const QVariant &value) {
                                                  if (*retry)
                                                      (*retry)->answered();
                                                  // Anything but a text changes nothing.
                                                  if (value.typeId() == QMetaType::QString)
                                                      done(value.toString());
                                              }),
        HttpRequest::guarded(context, [retry](const QVariant &) {
            if (*retry)
                (*retry)->failed(QString());
        }));
}

} // namespace

namespace LoginContent {

void install()
{
    // The network notice goes to the key window, when there is one.
    HttpRequest::setUiHooks({[](const QString &text) {
                                 if (QWidget *key = QApplication::activeWindow())
                                     DJTipHUD::showStatus(text, key);
                             },
        &DJLayerView::dismissFrom});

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
            // Asked again while the page that wants it shows, until the
            // service answers: a sign-in in a pause would otherwise keep the
            // default picture until the next one.
            auto retry = std::make_shared<QPointer<ReadRetry>>();
            if (auto *page = qobject_cast<QWidget *>(context)) {
                *retry = new ReadRetry(page, [context, retry, done] {
                    HttpRequest::QuietScope quiet;
                    askAvatarAddress(context, retry, done);
                });
            }
            askAvatarAddress(context, retry, done);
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
