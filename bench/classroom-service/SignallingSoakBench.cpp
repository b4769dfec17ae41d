// The stand-in service killed with SIGKILL and restarted on the same ports,
// over and over, while the teacher's client (ZelRoomSocket and its router)
// and scripted students keep drawing. At the end a late joiner's stroke
// history must hold every stroke sent, each once, the teacher's in the order
// drawn.
//
// The teacher's strokes drawn within the last second before a kill, on a
// connection still up, die in the server's socket buffers; the teacher's
// socket writes again what the room's history lacks after the rejoin, so
// these must arrive too ("teacher_last_second" counts them). The scripted
// students' bare connections have no such memory: theirs are the one
// allowance, reported as "student_in_flight_lost". Every other stroke
// missing, and every stroke twice, fails the run.
//
// Options (before Google Benchmark's own):
//   --cycles=N      kill-and-restart cycles (5)
//   --up-ms=M       time the server runs between kills (1500)
//   --down-ms=M     time the server stays dead (400)
//   --students=K    scripted students (3)
#include "classroom-service/BenchRoomSupport.h"
#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("soak-room");
// A stroke written this long before a kill on a live connection may be lost
// with the server.
constexpr qint64 kInFlightMs = 1000;

struct Options
{
    int cycles = 5;
    int upMs = 1500;
    int downMs = 400;
    int students = 3;
};

Options parseOptions(int &argc, char **argv)
{
    Options o;
    benchroom::takeOptions(argc, argv,
        {{"--cycles=", [&](const char *v) { o.cycles = std::max(1, atoi(v)); }},
            {"--up-ms=", [&](const char *v) { o.upMs = std::max(100, atoi(v)); }},
            {"--down-ms=", [&](const char *v) { o.downMs = std::max(0, atoi(v)); }},
            {"--students=", [&](const char *v) { o.students = std::max(0, atoi(v)); }}});
    return o;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

// A stroke as it was sent: by whom, when, and whether its sender's
// connection was up at the time (then it may be lost in flight).
struct Sent
{
    QString lid;
    qint64 atMs = 0;
    bool onLiveConnection = false;
};

class Soak
{
public:
    explicit Soak(const Options &options)
        : m_options(options)
    {
        m_clock.start();
    }

    ~Soak()
    {
        m_draw.stop();
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        ZelRoomSocket::sharedSocket().setTiming({});
        m_students.clear();
        stopService();
    }

    bool startService(QString *error)
    {
        m_service = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALIRO_SIGNALLING_PORT"), QString::number(m_signallingPort));
        env.insert(QStringLiteral("TALIRO_STATISTICS_PORT"), QString::number(m_statisticsPort));
        m_service->setProcessEnvironment(env);
        m_service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service->start(QStringLiteral(CLASSROOM_SERVICE_PATH),
            {QStringLiteral("--http-port"), QString::number(m_httpPort),
                QStringLiteral("--data-dir"), m_data.path()});
        if (!m_service->waitForStarted(5000)) {
            *error = QStringLiteral("the stand-in did not start: ") + m_service->errorString();
            return false;
        }
        benchroom::spin([&] { return accepts(m_signallingPort); }, 10000);
        if (!accepts(m_signallingPort)) {
            *error = QStringLiteral("the stand-in does not listen for signalling");
            return false;
        }
        return true;
    }

    void killService()
    {
        m_kills.append(m_clock.elapsed());
        m_service->kill(); // SIGKILL: nothing is flushed, nothing is closed cleanly
        m_service->waitForFinished(5000);
        m_service.reset();
    }

    void stopService()
    {
        if (m_service) {
            m_service->kill();
            m_service->waitForFinished(5000);
            m_service.reset();
        }
    }

    bool run(QString *error)
    {
        if (!m_data.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        m_httpPort = freePort();
        m_signallingPort = freePort();
        m_statisticsPort = freePort();
        if (!startService(error))
            return false;

        auto &socket = ZelRoomSocket::sharedSocket();
        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        dispatch.reset();
        dispatch.setRoomDelegate(&m_teacher);
        socket.setTiming({std::chrono::milliseconds(100), std::chrono::milliseconds(2000)});
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_signallingPort);
        benchroom::spin([&] { return m_teacher.entries > 0; }, 10000);
        if (m_teacher.entries == 0) {
            *error = QStringLiteral("the teacher did not enter the room");
            return false;
        }
        for (int i = 0; i < m_options.students; ++i) {
            SignallingStudent::Login login;
            login.uId = QStringLiteral("s%1").arg(i);
            login.classId = kClass;
            auto student = std::make_unique<SignallingStudent>(login);
            student->setRecording(false);
            student->connectToServer(m_signallingPort);
            m_students.push_back(std::move(student));
        }

        // The teacher draws a stroke every 20 ms, each student one every 100 ms;
        // a student that lost its connection connects again.
        int tick = 0;
        QObject::connect(&m_draw, &QTimer::timeout, [&] {
            Sent t {QStringLiteral("t-%1").arg(m_teacherSent.size()), m_clock.elapsed(),
                socket.isLoggedIn()};
            CanvasPenDown down;
            down.set_cid("5000");
            down.set_lid(t.lid.toStdString());
            down.set_x(float(m_teacherSent.size() % 100));
            down.set_y(1);
            socket.sendPenDownMsg(down);
            m_teacherSent.append(t);
            if (++tick % 5 != 0)
                return;
            for (auto &s : m_students) {
                if (!s->isConnected()) {
                    if (tick % 25 == 0) // every half second
                        s->connectToServer(m_signallingPort);
                    continue;
                }
                if (!s->hasEntered())
                    continue;
                Sent st {QStringLiteral("%1-%2").arg(s->login().uId).arg(m_studentSent.size()),
                    m_clock.elapsed(), true};
                CanvasPenDown m;
                m.set_cid("5000");
                m.set_lid(st.lid.toStdString());
                s->send(2, PEN_DOWN, m);
                m_studentSent.append(st);
            }
        });
        m_draw.setTimerType(Qt::PreciseTimer);
        m_draw.start(20);

        for (int c = 0; c < m_options.cycles; ++c) {
            benchroom::spin([] { return false; }, m_options.upMs);
            killService();
            benchroom::spin([] { return false; }, m_options.downMs);
            if (!startService(error))
                return false;
        }
        benchroom::spin([] { return false; }, m_options.upMs);
        m_draw.stop();

        // The teacher is back in the room with nothing left to send.
        benchroom::spin([&] { return socket.isLoggedIn() && socket.outboxSize() == 0; }, 15000);
        if (!socket.isLoggedIn() || socket.outboxSize() != 0) {
            *error = QStringLiteral("the teacher did not get back into the room");
            return false;
        }
        benchroom::spin([] { return false; }, 500);

        SignallingStudent::Login login;
        login.uId = QStringLiteral("late");
        login.classId = kClass;
        SignallingStudent late(login);
        late.connectToServer(m_signallingPort);
        benchroom::spin([&] { return late.hasEntered(); }, 10000);
        const auto lists = late.messages<TrailHistoryList>(3, TRAIL_HISTORY);
        if (!late.hasEntered() || lists.isEmpty()) {
            *error = QStringLiteral("the late joiner got no history");
            return false;
        }
        for (const auto &h : lists.last().trailhistorys())
            m_history.append(QString::fromStdString(h.lid()));
        return true;
    }

    bool inFlightAtAKill(const Sent &s) const
    {
        if (!s.onLiveConnection)
            return false;
        for (qint64 kill : m_kills) {
            if (s.atMs <= kill && kill - s.atMs <= kInFlightMs)
                return true;
        }
        return false;
    }

    const Options &m_options;
    QElapsedTimer m_clock;
    QTemporaryDir m_data;
    quint16 m_httpPort = 0;
    quint16 m_signallingPort = 0;
    quint16 m_statisticsPort = 0;
    std::unique_ptr<QProcess> m_service;
    benchroom::JoiningTeacher m_teacher {kClass};
    std::vector<std::unique_ptr<SignallingStudent>> m_students;
    QTimer m_draw;
    QList<Sent> m_teacherSent;
    QList<Sent> m_studentSent;
    QList<qint64> m_kills;
    QStringList m_history;
};

void soak(benchmark::State &state, Options options)
{
    QString problem;
    for (auto _ : state) {
        Soak run(options);
        if (!run.run(&problem)) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
        QHash<QString, int> seen;
        for (const QString &lid : run.m_history)
            ++seen[lid];
        qint64 duplicates = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            duplicates += it.value() - 1;

        qint64 missing = 0;
        qint64 teacherMissing = 0;
        qint64 teacherLastSecond = 0;
        qint64 inFlight = 0;
        qint64 sentWhileAway = 0;
        QStringList teacherKept; // the teacher's strokes the history has, in order drawn
        for (const Sent &s : run.m_teacherSent) {
            if (!s.onLiveConnection)
                ++sentWhileAway;
            if (run.inFlightAtAKill(s))
                ++teacherLastSecond;
            if (!seen.contains(s.lid))
                ++teacherMissing;
        }
        for (const Sent &s : run.m_studentSent) {
            if (seen.contains(s.lid))
                continue;
            if (run.inFlightAtAKill(s))
                ++inFlight;
            else
                ++missing;
        }
        missing += teacherMissing;
        for (const Sent &s : run.m_teacherSent) {
            if (seen.contains(s.lid))
                teacherKept.append(s.lid);
        }
        QStringList teacherInHistory;
        for (const QString &lid : run.m_history) {
            if (lid.startsWith(QLatin1String("t-")))
                teacherInHistory.append(lid);
        }
        teacherInHistory.removeDuplicates();
        const bool ordered = teacherInHistory == teacherKept;

        state.counters["cycles"] = options.cycles;
        state.counters["strokes_sent"]
            = double(run.m_teacherSent.size() + run.m_studentSent.size());
        state.counters["teacher_strokes"] = double(run.m_teacherSent.size());
        state.counters["teacher_sent_while_away"] = double(sentWhileAway);
        state.counters["teacher_last_second"] = double(teacherLastSecond);
        state.counters["teacher_missing"] = double(teacherMissing);
        state.counters["in_history"] = double(run.m_history.size());
        state.counters["student_in_flight_lost"] = double(inFlight);
        state.counters["missing"] = double(missing);
        state.counters["duplicates"] = double(duplicates);
        state.counters["teacher_in_order"] = ordered ? 1 : 0;

        if (missing != 0)
            problem = QStringLiteral("%1 strokes missing from the history").arg(missing);
        else if (duplicates != 0)
            problem = QStringLiteral("%1 strokes twice in the history").arg(duplicates);
        else if (!ordered)
            problem = QStringLiteral("the teacher's strokes are out of order");
    }
    if (!problem.isEmpty())
        state.SkipWithError(problem.toStdString().c_str());
}
} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const std::string name = "BM_SignallingSoak/cycles:" + std::to_string(options.cycles)
        + "/students:" + std::to_string(options.students);
    benchmark::RegisterBenchmark(name.c_str(), soak, options)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
