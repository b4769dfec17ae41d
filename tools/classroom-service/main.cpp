/*
 * Builds the service from the command line and runs it until it is told to stop. Options are
 * parsed first, then the data folder is set, the database checked, and seeds and scripted students
 * configured, all before the service starts listening. Media starts ahead of the service's own
 * ports, and its students are switched on after them. A database or port failure ends the program
 * with 1, while a media failure only prints a warning. The client's settings go to stdout last,
 * just before the event loop.
 */
#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/ClassroomTimetable.h"
#include "classroom-service/signalling/DeckStudent.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// The stand-in service as a program: ports from the command line or the
// TALIRO_*_PORT variables; prints the client's environment on start.
int main(int argc, char *argv[])
{
    // Drawing the teaching files' text needs fonts: a GUI application with
    // no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable above has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("classroom-service"));

    // Options declared with a value name take a value, and their last argument is the default; the
    // others are plain switches, read with isSet.
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("HTTP port."),
        QStringLiteral("port"), QStringLiteral("18080"));
    parser.addOption(httpPort);
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder of the service's database (default: a temporary one)."),
        QStringLiteral("folder"));
    parser.addOption(dataDir);
    QCommandLineOption seedConversations(QStringLiteral("im-seed-conversations"),
        QStringLiteral("Adds this many one-to-one chats to the teacher's IM history."),
        QStringLiteral("count"), QStringLiteral("0"));
    QCommandLineOption seedMessages(QStringLiteral("im-seed-messages"),
        QStringLiteral("Messages in each added chat."), QStringLiteral("count"),
        QStringLiteral("20"));
    parser.addOption(seedConversations);
    parser.addOption(seedMessages);
    QCommandLineOption boardStrokes(QStringLiteral("board-seed-strokes"),
        QStringLiteral("Strokes on the main board of every classroom when it is first entered."),
        QStringLiteral("count"), QStringLiteral("0"));
    parser.addOption(boardStrokes);
    QCommandLineOption media(QStringLiteral("media"),
        QStringLiteral("Starts the media service (Janus) with scripted students publishing test "
                       "pictures; needs the media network (scripts/run makes it)."));
    parser.addOption(media);
    QCommandLineOption timetable(QStringLiteral("classroom-timetable"),
        QStringLiteral("Break notices and reminders, a student's notice and a layout change in "
                       "every classroom, timed from the teacher's entry; a channel chosen in "
                       "class moves the room."));
    parser.addOption(timetable);
    QCommandLineOption seat(QStringLiteral("seat-students"),
        QStringLiteral("The lesson's students join its signalling room with the teacher, some on "
                       "the stage, reporting their devices; one leaves and comes back (with "
                       "--classroom-timetable one more comes in late)."));
    parser.addOption(seat);
    QCommandLineOption deckStudent(QStringLiteral("deck-student"),
        QStringLiteral("With --seat-students: the first seated student opens the lesson's slide "
                       "deck 20 s after the teacher comes in and steps through it."));
    parser.addOption(deckStudent);
    QCommandLineOption deckStep(QStringLiteral("deck-step-ms"),
        QStringLiteral("With --deck-student: milliseconds between the student's steps."),
        QStringLiteral("ms"), QStringLiteral("4000"));
    parser.addOption(deckStep);
    // Handles --help and unknown options by ending the process here, before a database or port is
    // touched.
    parser.process(app);

    StandInDatabase::setDataDirectory(parser.value(dataDir));
    // Declared after app and so destroyed before it: the service is torn down while the
    // application object still exists.
    ClassroomService service;
    if (!StandInDatabase::of(service).isOpen() || !service.keepRoomsOnDisk())
        return 1;
    ImServer &im = ImServer::of(service);
    im.setScriptedStudents(true);
    // Text that is not a number reads as 0, so a bad conversation count seeds nothing. A bad or
    // zero message count becomes 1: 50 conversations with 0 messages gives 50 chats of one message
    // each.
    if (const int n = parser.value(seedConversations).toInt(); n > 0)
        im.seedBulk(n, qMax(1, parser.value(seedMessages).toInt()));
    service.signalling().setBoardSeed(parser.value(boardStrokes).toInt());
    SeatedStudents::of(service).setEnabled(parser.isSet(seat));
    if (parser.isSet(timetable)) {
        // Hands and lianmai on the lesson's timetable too.
        SeatedStudents::Steps steps;
        steps.handUpAfterMs = 20'000;
        steps.handDownAfterMs = 50'000;
        steps.lianmaiAfterMs = 30'000;
        steps.webCoursewareAfterMs = 12'000;
        steps.lateStudentAfterMs = 45'000;
        ServiceData::of(service).channelChangeMovesRoom = true;
        SeatedStudents::of(service).setSteps(steps);
    }
    // The step is at least 100 ms: 4000 stays 4000, while 20 or text that is not a number becomes
    // 100.
    if (parser.isSet(deckStudent))
        new DeckPresenter(service, 20'000, qMax(100, parser.value(deckStep).toInt()));
    if (parser.isSet(timetable))
        new ClassroomTimetable(service.signalling(), ClassroomTimetable::Steps(), &service);
    // The media server answers before the rooms do: a classroom that comes
    // back to a restarted service joins its media room as soon as its room
    // lets it in again.
    StandInMedia *mediaService = parser.isSet(media) ? &StandInMedia::of(service) : nullptr;
    if (mediaService) {
        QString why;
        if (!mediaService->start(&why))
            QTextStream(stderr) << "classroom-service: no media (" << why
                                << "): classrooms cannot enter their media room\n";
    }
    // Only the HTTP port has a command-line option; the other two come from the environment, where
    // an unset variable reads as 0.
    ClassroomService::Ports ports;
    ports.http = quint16(parser.value(httpPort).toUInt());
    ports.signalling = quint16(qEnvironmentVariableIntValue("TALIRO_SIGNALLING_PORT"));
    ports.statistics = quint16(qEnvironmentVariableIntValue("TALIRO_STATISTICS_PORT"));
    if (!service.start(ports))
        return 1;
    // Asked again because a failed media start above does not end the program.
    if (mediaService && mediaService->isRunning())
        mediaService->setScriptedStudents(true);

    // A terminated run ends through the event loop, so the service stops what
    // it started and removes its temporary folders.
    static int quitPipe[2];
    // A signal handler may call only async-signal-safe functions, which write is and quit is not.
    // So the handler writes one byte, and the notifier at the other end calls quit from the event
    // loop. The pair is static because a handler without captures can reach only such variables.
    // If no pair can be made, the signals keep their previous handling.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe) == 0) {
        auto *notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        struct sigaction action = {};
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(quitPipe[0], &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    QTextStream out(stdout);
    // Reached only once the service has started, one NAME=value per line; the media warning goes
    // to stderr and so does not mix with them.
    for (const auto &kv : service.clientEnvironment())
        out << kv.first << '=' << kv.second << '\n';
    // Without the flush the lines could sit in the stream's buffer for as long as exec runs, and a
    // script waiting for them would see nothing.
    out.flush();
    // A signal that came before this point is not lost: its byte waits in the socket and ends the
    // loop soon after it begins.
    return app.exec();
}
