// The program as it is built and installed: the login window's program links
// none of what the subsystems above the shell need, those live in the module
// beside it, nothing is in both, and the program loads the module.

#include "ElfFile.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(TALIRO_PROGRAM_PATH);
const QString kModule = QStringLiteral(TALIRO_MODULE_PATH);

// The libraries a start must not wait for, by the start of their names.
const QStringList kLoadedLater = {QStringLiteral("libQt6WebEngine"), QStringLiteral("libgst"),
    QStringLiteral("libQt6Pdf"), QStringLiteral("libQt6Multimedia"), QStringLiteral("libQt6Quick")};

QStringList ofTheLaterFamilies(const QStringList &libraries)
{
    QStringList found;
    for (const QString &library : libraries)
        for (const QString &family : kLoadedLater)
            if (library.startsWith(family))
                found << library;
    return found;
}

// Every library the dynamic loader maps for the file, as it resolves them.
QStringList loadedWith(const QString &file)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    if (!ldd.waitForFinished(30000))
        return {};
    QStringList names;
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)"));
    for (const QString &text : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            names << m.captured(1).section(QLatin1Char('/'), -1);
    }
    return names;
}

TEST(LoginProgramTest, TheProgramLinksNoneOfWhatTheSubsystemsLoadLater)
{
    const ElfFile program(kProgram);
    ASSERT_TRUE(program.isValid()) << kProgram.toStdString();
    const QStringList needed = program.needed();
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6")))
        << needed.join(' ').toStdString();
    EXPECT_EQ(ofTheLaterFamilies(needed), QStringList()) << "in its dynamic section";
    const QStringList loaded = loadedWith(kProgram);
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so.6")));
    EXPECT_EQ(ofTheLaterFamilies(loaded), QStringList()) << "brought in by its libraries";

    // The module asks for them: the names looked for are the real ones.
    const QStringList moduleLoads = loadedWith(kModule);
    for (const QString &family : kLoadedLater)
        EXPECT_FALSE(ofTheLaterFamilies(moduleLoads).filter(family).isEmpty())
            << family.toStdString();
}

// A static library linked into both would give each its own singletons (the
// notification centre, the preferences, the shell's factories): the module
// defines nothing the program defines, and takes the shared ones from it.
TEST(LoginProgramTest, TheModuleTakesTheProgramsOwnCopyOfTheSharedLibraries)
{
    const ElfFile program(kProgram);
    const ElfFile module(kModule);
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(module.isValid());
    const QStringList programDefines = program.strongDefinitions();
    const QSet<QString> inProgram(programDefines.cbegin(), programDefines.cend());
    QStringList twice;
    for (const QString &symbol : module.strongDefinitions())
        if (inProgram.contains(symbol))
            twice << symbol;
    EXPECT_EQ(twice.size(), 0) << twice.mid(0, 20).join('\n').toStdString();

    // NotificationCenter::defaultCenter(), Preferences::shared(),
    // ShellFactories::shared(): in the program, used by the module.
    const QStringList shared = {QStringLiteral("_ZN18NotificationCenter13defaultCenterEv"),
        QStringLiteral("_ZN11Preferences6sharedEv"), QStringLiteral("_ZN14ShellFactories6sharedEv")};
    const QStringList moduleUses = module.undefinedSymbols();
    for (const QString &symbol : shared) {
        EXPECT_TRUE(inProgram.contains(symbol)) << symbol.toStdString();
        EXPECT_TRUE(moduleUses.contains(symbol)) << symbol.toStdString();
    }
}

// The program finds its module, every symbol of it binds to the program and
// its libraries, and the entry point runs.
TEST(LoginProgramTest, TheProgramLoadsItsSubsystemsAfterTheLoginWindow)
{
    // Services on a port nothing listens on: the start does not wait for them.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    const QString port = QString::number(probe.serverPort());
    probe.close();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TALIRO_API_BASE"), base);
    env.insert(QStringLiteral("TALIRO_IM_ENDPOINT"), base + QStringLiteral("im"));
    env.insert(QStringLiteral("TALIRO_WEB_BASE"), base + QStringLiteral("web/"));
    env.insert(QStringLiteral("TALIRO_SIGNALLING_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("TALIRO_SIGNALLING_PORT"), port);
    env.insert(QStringLiteral("TALIRO_STATISTICS_PORT"), port);
    env.insert(QStringLiteral("TALIRO_REPORT_SUBSYSTEMS_LOAD"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    QObject::connect(&program, &QProcess::readyRead, &program,
        [&] { output += QString::fromLocal8Bit(program.readAll()); });
    program.start(kProgram);
    ASSERT_TRUE(program.waitForStarted());
    const bool answered = waitUntil(
        [&] {
            return output.contains(QStringLiteral("subsystems: loaded in"))
                || output.contains(QStringLiteral("subsystems: not loaded"))
                || program.state() == QProcess::NotRunning;
        },
        60000);
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(answered) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("subsystems: loaded in"))) << output.toStdString();
}

} // namespace
