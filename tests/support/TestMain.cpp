// The main of every test program: a private HOME and XDG folders (runtime
// folder included), so no test touches the user's settings, and a
// QApplication on the offscreen platform.

#include "RepliesFinished.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/taliro-test-XXXXXX"));
    if (home.isValid()) {
        const QByteArray h = home.path().toUtf8();
        qputenv("HOME", h);
        qputenv("XDG_CONFIG_HOME", h + "/.config");
        qputenv("XDG_DATA_HOME", h + "/.local/share");
        qputenv("XDG_CACHE_HOME", h + "/.cache");
        qputenv("XDG_DOCUMENTS_DIR", h + "/Documents");
        // Qt wants a private runtime folder (0700) and warns on anything else.
        const QString runtime = home.path() + QStringLiteral("/runtime");
        if (QDir().mkpath(runtime))
            QFile::setPermissions(
                runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine refuses to start as root with its sandbox on, and CI
    // runs as root; the tests' pages are our own.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test may end with a request still on its way (a picture, an answer
    // it had no need to read). It ends before the program does: Qt's network
    // thread would still hold it, and the instrumented build's leak check
    // counts that. The request layer gives up on a request after 15 s.
    repliesFinished(app, 15000);
    return result;
}
