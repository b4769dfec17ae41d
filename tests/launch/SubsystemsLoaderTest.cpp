#include "launch/SubsystemsLoader.h"

#include "TestSupport.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/ShellFactories.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A module that does not load, or loads without the entry point, leaves the
// shell going on with its placeholders: the main content no longer waits,
// and the teacher is told. The program's real module is loaded by the
// program's own test (LoginProgramTest).
TEST(SubsystemsLoaderTest, AModuleThatDoesNotLoadReleasesThePagesWithANotice)
{
    const struct
    {
        const char *what;
        QString path;
    } cases[] = {
        {"no such file", QStringLiteral("/nonexistent/libTaliroSubsystems.so")},
        {"no entry point", QStringLiteral("libz.so.1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShellFactories::shared().clearForTesting();
        QWidget window;
        window.resize(350, 500);
        window.show();
        bool waited = false;
        SubsystemsLoader loader(c.path, SubsystemsLoader::SharedContext::leave);
        QSignalSpy finished(&loader, &SubsystemsLoader::finished);
        loader.start(&window);
        EXPECT_TRUE(ShellFactories::shared().pagesPending());
        ShellFactories::shared().whenPagesReady(&window, [&waited] { waited = true; });

        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_EQ(loader.state(), SubsystemsLoader::State::failed);
        EXPECT_FALSE(ShellFactories::shared().pagesPending());
        EXPECT_TRUE(waited);
        DJTipHUD *notice = DJTipHUD::instance();
        ASSERT_TRUE(notice->displaying());
        EXPECT_EQ(notice->parentWidget(), &window);
        EXPECT_EQ(notice->label()->text(), SubsystemsLoader::failureNotice());
        DJTipHUD::dismiss();
    }
    ShellFactories::shared().clearForTesting();
}

// The loading would take the disk and the processor from the window's first
// frame: it waits until the window is on the screen.
TEST(SubsystemsLoaderTest, LoadingWaitsForTheWindowToShow)
{
    ShellFactories::shared().clearForTesting();
    QWidget window;
    window.resize(350, 500);
    window.winId(); // a window of the platform's, not shown yet
    SubsystemsLoader loader(
        QStringLiteral("/nonexistent/libTaliroSubsystems.so"), SubsystemsLoader::SharedContext::leave);
    QSignalSpy finished(&loader, &SubsystemsLoader::finished);
    loader.start(&window);
    EXPECT_EQ(loader.state(), SubsystemsLoader::State::waitingForWindow);
    EXPECT_TRUE(ShellFactories::shared().pagesPending());

    window.show();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(loader.state(), SubsystemsLoader::State::failed);
    EXPECT_FALSE(ShellFactories::shared().pagesPending());
    DJTipHUD::dismiss();
    ShellFactories::shared().clearForTesting();
}

} // namespace
