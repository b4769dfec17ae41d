/*
 * Registers callbacks and shows nothing itself: HttpRequest receives a pair of UI hooks, and the
 * shared ShellFactories receives a factory that builds a LoginVC when it is called.
 */
#include "api/ui/LoginContent.h"

#include "api/HttpHandler.h"
#include "api/ui/LoginVC.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/ShellFactories.h"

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
        // The string that LoginVC passes is dropped. The shell's callback is captured by value, so
        // it outlives the factory call, and an empty one is skipped.
        login->loginComplete = [loginComplete](const QString &) {
            if (loginComplete)
                loginComplete();
        };
        return login;
    });
}

} // namespace LoginContent
