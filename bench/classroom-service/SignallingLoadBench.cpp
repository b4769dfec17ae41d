// One room under load on loopback: N students and the teacher each draw a
// stroke's points at a steady rate through the stand-in signalling server;
// the teacher's client (ZelRoomSocket, its router and a main-board delegate)
// and every student receive what the others draw.
//
// Fails (as an error of the benchmark, not a crash) when the load was not
// what was asked for or the room did not keep up:
//   - fewer than 95 % of the intended messages were sent (the load
//     generator itself fell behind, so the result would mean nothing);
//   - a message did not reach the teacher's board, or arrived out of order;
//   - a student did not receive every message of the others;
//   - the board's 99th percentile latency passed the limit;
//   - the client's backlog grew over the run.
//
// Options (before Google Benchmark's own):
//   --students=N      students in the room (100)
//   --rate=R          messages a second per participant (10)
//   --seconds=S       length of the run (5)
//   --threads=T       threads sending for the students (4)
//   --max-p99-ms=M    latency limit at the teacher's board (250)
#include "classroom-service/BenchRoomSupport.h"
#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("load-room");
const std::string kTeacherLid = "teacher";
// Send times are kept for this many messages per sender: far more than
// can be in flight.
constexpr quint32 kWindow = 1024;

struct Options
{
    int students = 100;
    int rate = 10;
    int seconds = 5;
    int threads = 4;
    double maxP99Ms = 250;
};

Options parseOptions(int &argc, char **argv)
{
    Options o;
    benchroom::takeOptions(argc, argv,
        {{"--students=", [&](const char *v) { o.students = std::max(1, atoi(v)); }},
            {"--rate=", [&](const char *v) { o.rate = std::max(1, atoi(v)); }},
            {"--seconds=", [&](const char *v) { o.seconds = std::max(1, atoi(v)); }},
            {"--threads=", [&](const char *v) { o.threads = std::max(1, atoi(v)); }},
            {"--max-p99-ms=", [&](const char *v) { o.maxP99Ms = atof(v); }}});
    return o;
}

qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs fn on the thread that owns context and waits for it.
void onThread(QObject *context, const std::function<void()> &fn)
{
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

// Send times by sender and sequence number, written by the sending thread
// and read where the message arrives.
class SendTimes
{
public:
    explicit SendTimes(int senders)
        : m_times(size_t(senders) * kWindow)
    {
    }
    void set(int sender, quint32 seq, qint64 us)
    {
        m_times[size_t(sender) * kWindow + seq % kWindow].store(us, std::memory_order_release);
    }
    qint64 get(int sender, quint32 seq) const
    {
        return m_times[size_t(sender) * kWindow + seq % kWindow].load(std::memory_order_acquire);
    }

private:
    std::vector<std::atomic<qint64>> m_times;
};

// The teacher's board: checks per student that points arrive complete and
// in order, and measures how long each took.
class Board : public ZelRoomSocketDelegate
{
public:
    Board(int students, const SendTimes &times)
        : next(size_t(students), 0)
        , m_times(times)
    {
        latencyUs.reserve(1 << 20);
    }
    void receivePenDrawMsg(ZelRoomSocket &, const CanvasPenDraw *m) override
    {
        if (!m)
            return;
        const int student = QString::fromStdString(m->lid()).mid(1).toInt();
        if (m->lid().empty() || m->lid()[0] != 's' || student < 0 || student >= int(next.size()))
            return;
        const quint32 seq = m->debug_index();
        if (seq != next[size_t(student)])
            ++outOfOrder;
        next[size_t(student)] = seq + 1;
        latencyUs.push_back(nowUs() - m_times.get(student, seq));
        ++delivered;
    }
    std::vector<quint32> next;
    std::vector<qint64> latencyUs;
    qint64 delivered = 0;
    qint64 outOfOrder = 0;

private:
    const SendTimes &m_times;
};

// Students sending from one thread: as many as are due at each tick, in
// turn, so the rate holds even when a tick comes late.
struct SenderGroup
{
    std::unique_ptr<QThread> thread;
    QObject *context = nullptr; // lives on thread
    std::vector<SignallingStudent *> students;
    std::vector<int> index; // the students' numbers
    std::vector<quint32> seq;
    QTimer *tick = nullptr;
    QElapsedTimer clock;
    qint64 sent = 0;
    size_t turn = 0;
};

// Everything the run started, torn down in the right order whatever path the
// run leaves by: no thread is destroyed while running.
class Room
{
public:
    Room(const Options &options)
        : m_options(options)
        , times(options.students + 1)
        , board(options.students, times)
        , received(size_t(options.students))
    {
    }

    ~Room()
    {
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        for (SenderGroup &g : groups) {
            if (!g.thread->isRunning())
                continue;
            // The students and the timer are the context's children.
            onThread(g.context, [&g] { delete g.context; });
            g.thread->quit();
            g.thread->wait();
        }
        if (serverThread.isRunning()) {
            onThread(serverContext, [this] {
                delete server;
                delete serverContext;
            });
            serverThread.quit();
            serverThread.wait();
        }
    }

    bool start(QString *error)
    {
        serverThread.start();
        serverContext = new QObject;
        serverContext->moveToThread(&serverThread);
        onThread(serverContext, [this] {
            server = new SignallingServer;
            server->setRecording(false);
            port = server->listen(QHostAddress::LocalHost, 0);
        });
        if (port == 0) {
            *error = QStringLiteral("the server could not listen");
            return false;
        }

        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        dispatch.setRoomDelegate(&teacher);
        dispatch.setMainCanvasDelegate(&board);
        ZelRoomSocket::sharedSocket().connectToHost(QStringLiteral("127.0.0.1"), port);
        benchroom::spin([&] { return teacher.entries > 0; }, 10000);
        if (teacher.entries == 0) {
            *error = QStringLiteral("the teacher did not enter the room");
            return false;
        }

        const int threads = std::min(m_options.threads, m_options.students);
        groups.resize(size_t(threads));
        for (int t = 0; t < threads; ++t) {
            SenderGroup &g = groups[size_t(t)];
            g.thread = std::make_unique<QThread>();
            g.thread->start();
            g.context = new QObject;
            g.context->moveToThread(g.thread.get());
        }
        for (int i = 0; i < m_options.students; ++i)
            groups[size_t(i % threads)].index.push_back(i);
        for (SenderGroup &g : groups) {
            onThread(g.context, [this, &g] {
                for (int i : g.index) {
                    SignallingStudent::Login login;
                    login.uId = QStringLiteral("s%1").arg(i);
                    login.classId = kClass;
                    auto *s = new SignallingStudent(login, g.context);
                    s->setRecording(false);
                    QObject::connect(s, &SignallingStudent::entered, s, [this] { ++entered; });
                    auto *counter = &received[size_t(i)];
                    QObject::connect(s, &SignallingStudent::frameReceived, s,
                        [counter](const SignallingFrameData &f) {
                            if (f.module == SignallingFrame::moduleLive && f.type == PEN_DRAW)
                                counter->fetch_add(1, std::memory_order_relaxed);
                        });
                    s->connectToServer(port);
                    g.students.push_back(s);
                }
                g.seq.assign(g.students.size(), 0);
            });
        }
        benchroom::spin([&] { return entered == m_options.students; }, 30000);
        if (entered != m_options.students) {
            *error = QStringLiteral("the room did not fill: %1 of %2 students entered")
                         .arg(entered.load())
                         .arg(m_options.students);
            return false;
        }
        return true;
    }

    // Sends for the given duration; the teacher draws from this thread.
    void run()
    {
        const double perMs = m_options.rate / 1000.0;
        for (SenderGroup &g : groups) {
            onThread(g.context, [&g, perMs, this] {
                g.tick = new QTimer(g.context);
                g.tick->setTimerType(Qt::PreciseTimer);
                g.tick->setInterval(5);
                g.clock.start();
                QObject::connect(g.tick, &QTimer::timeout, g.context, [&g, perMs, this] {
                    const qint64 due
                        = qint64(double(g.clock.elapsed()) * perMs * double(g.students.size()));
                    for (; g.sent < due; ++g.sent) {
                        const size_t k = g.turn;
                        g.turn = (g.turn + 1) % g.students.size();
                        const int i = g.index[k];
                        CanvasPenDraw draw;
                        draw.set_cid("5000");
                        draw.set_lid(QStringLiteral("s%1").arg(i).toStdString());
                        draw.add_coordinate(float(g.seq[k] % 100));
                        draw.add_coordinate(float(i));
                        draw.set_debug_index(g.seq[k]);
                        times.set(i, g.seq[k], nowUs());
                        ++g.seq[k];
                        g.students[k]->send(SignallingFrame::moduleLive, PEN_DRAW, draw);
                        ++studentsSent;
                    }
                });
                g.tick->start();
            });
        }

        QElapsedTimer run;
        run.start();
        qint64 nextSample = 250;
        while (run.elapsed() < m_options.seconds * 1000) {
            const qint64 due = qint64(double(run.elapsed()) * perMs);
            while (teacherSent < due) {
                CanvasPenDraw draw;
                draw.set_cid("5000");
                draw.set_lid(kTeacherLid);
                draw.add_coordinate(1);
                draw.add_coordinate(2);
                draw.set_debug_index(quint32(teacherSent));
                ZelRoomSocket::sharedSocket().sendPenDrawMsg(draw);
                ++teacherSent;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (run.elapsed() >= nextSample) {
                backlog.push_back(studentsSent - board.delivered);
                nextSample += 250;
            }
        }
        for (SenderGroup &g : groups)
            onThread(g.context, [&g] { g.tick->stop(); });

        // Everything sent arrives, or the wait ends.
        benchroom::spin(
            [&] {
                if (board.delivered < studentsSent)
                    return false;
                for (int i = 0; i < m_options.students; ++i) {
                    if (received[size_t(i)].load() < expectedFor(i))
                        return false;
                }
                return true;
            },
            10000);
    }

    qint64 sentBy(int student) const
    {
        for (const SenderGroup &g : groups) {
            const auto it = std::find(g.index.begin(), g.index.end(), student);
            if (it != g.index.end())
                return g.seq[size_t(it - g.index.begin())];
        }
        return 0;
    }
    // A student hears every other student and the teacher, not itself.
    qint64 expectedFor(int student) const
    {
        return studentsSent.load() - sentBy(student) + teacherSent;
    }

    const Options &m_options;
    SendTimes times;
    benchroom::JoiningTeacher teacher {kClass};
    Board board;
    std::vector<std::atomic<qint64>> received;
    QThread serverThread;
    QObject *serverContext = nullptr;
    SignallingServer *server = nullptr;
    quint16 port = 0;
    std::vector<SenderGroup> groups;
    std::atomic<int> entered {0};
    std::atomic<qint64> studentsSent {0};
    qint64 teacherSent = 0;
    std::vector<qint64> backlog;
};

double percentileMs(std::vector<qint64> samples, double p)
{
    if (samples.empty())
        return 0;
    const size_t k = std::min(samples.size() - 1, size_t(p * double(samples.size())));
    std::nth_element(samples.begin(), samples.begin() + qsizetype(k), samples.end());
    return double(samples[k]) / 1000.0;
}

void roomUnderLoad(benchmark::State &state, Options options)
{
    QString problem;
    for (auto _ : state) {
        Room room(options);
        if (!room.start(&problem)) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
        room.run();

        const qint64 intended = qint64(options.students) * options.rate * options.seconds;
        const qint64 sent = room.studentsSent;
        const qint64 lost = sent - room.board.delivered;
        qint64 studentsShort = 0;
        qint64 missingAtStudents = 0;
        for (int i = 0; i < options.students; ++i) {
            const qint64 missing = room.expectedFor(i) - room.received[size_t(i)].load();
            if (missing > 0) {
                ++studentsShort;
                missingAtStudents += missing;
            }
        }
        auto maxOf = [&](size_t from, size_t to) {
            qint64 m = 0;
            for (size_t i = from; i < std::min(to, room.backlog.size()); ++i)
                m = std::max(m, room.backlog[i]);
            return m;
        };
        const qint64 firstSecond = maxOf(0, 4);
        const qint64 lastSecond
            = maxOf(room.backlog.size() >= 4 ? room.backlog.size() - 4 : 0, room.backlog.size());
        const double p50 = percentileMs(room.board.latencyUs, 0.50);
        const double p99 = percentileMs(room.board.latencyUs, 0.99);

        state.counters["students"] = options.students;
        state.counters["intended"] = double(intended);
        state.counters["sent"] = double(sent);
        state.counters["sent_ratio"] = intended ? double(sent) / double(intended) : 0;
        state.counters["delivered"] = double(room.board.delivered);
        state.counters["lost"] = double(lost);
        state.counters["out_of_order"] = double(room.board.outOfOrder);
        state.counters["students_short"] = double(studentsShort);
        state.counters["missing_at_students"] = double(missingAtStudents);
        state.counters["p50_ms"] = p50;
        state.counters["p99_ms"] = p99;
        state.counters["backlog_first_s"] = double(firstSecond);
        state.counters["backlog_last_s"] = double(lastSecond);
        state.counters["msgs_per_s"] = double(sent) / options.seconds;

        if (sent * 100 < intended * 95)
            problem = QStringLiteral("only %1 of %2 intended messages were sent")
                          .arg(sent)
                          .arg(intended);
        else if (lost != 0 || room.board.outOfOrder != 0)
            problem = QStringLiteral("messages lost (%1) or out of order (%2) at the teacher")
                          .arg(lost)
                          .arg(room.board.outOfOrder);
        else if (studentsShort != 0)
            problem = QStringLiteral("%1 students missed %2 messages")
                          .arg(studentsShort)
                          .arg(missingAtStudents);
        else if (p99 > options.maxP99Ms)
            problem = QStringLiteral("p99 latency %1 ms over %2 ms").arg(p99).arg(options.maxP99Ms);
        // A client that keeps up holds about one tick's worth; allow slack
        // for scheduling, not a trend.
        else if (lastSecond > 2 * firstSecond + options.students)
            problem = QStringLiteral("the client's backlog grew");
    }
    if (!problem.isEmpty())
        state.SkipWithError(problem.toStdString().c_str());
}
} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const std::string name = "BM_SignallingRoom/students:" + std::to_string(options.students)
        + "/rate:" + std::to_string(options.rate) + "/seconds:" + std::to_string(options.seconds);
    benchmark::RegisterBenchmark(name.c_str(), roomUnderLoad, options)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
