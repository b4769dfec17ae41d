// One room under load on loopback: 100 students each send 10 strokes' points
// a second through the stand-in signalling server to the teacher's client
// (ZelRoomSocket, its router and a main-board delegate) for a bounded time.
// Reports the client's backlog (sent but not yet delivered to the board)
// over the run and fails when it grows or when a message is lost.
#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "QtBenchmarkMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("load-room");
constexpr int kStudents = 100;
constexpr int kPerSecond = 10;

void spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

// The teacher's side: the join handshake and a board that checks, per
// student, that points arrive complete and in order.
class Teacher : public ZelRoomSocketDelegate
{
public:
    QVariantMap info() const
    {
        return {{QStringLiteral("userId"), QStringLiteral("teacher")},
            {QStringLiteral("userName"), QStringLiteral("teacher")},
            {QStringLiteral("userType"), 2}, {QStringLiteral("classId"), kClass}};
    }
    void socketDidConnect(ZelRoomSocket &s) override { s.sendLoginUserInfo(info()); }
    void receiveMemberResponse(ZelRoomSocket &s, const MemberResponse *) override
    {
        s.sendMemberReconnectWithInfo(QStringLiteral("reconnect"), info());
    }
    void permissionHistoryList(ZelRoomSocket &s, const PermissionControl *) override
    {
        s.sendMemberReconnectWithInfo(QStringLiteral("ready"), info());
    }
    void receiveReconnect(ZelRoomSocket &, const MemberReconnect *m) override
    {
        if (m && m->action() == "success")
            entered = true;
    }
    bool entered = false;
};

class Board : public ZelRoomSocketDelegate
{
public:
    Board()
        : next(kStudents, 0)
    {
    }
    void receivePenDrawMsg(ZelRoomSocket &, const CanvasPenDraw *m) override
    {
        if (!m)
            return;
        const int student = QString::fromStdString(m->lid()).mid(1).toInt();
        if (student < 0 || student >= kStudents)
            return;
        if (m->debug_index() != next[student])
            ++outOfOrder;
        next[student] = m->debug_index() + 1;
        ++delivered;
    }
    std::vector<quint32> next;
    qint64 delivered = 0;
    qint64 outOfOrder = 0;
};

// Runs fn on the thread that owns context and waits for it.
void onThread(QObject *context, const std::function<void()> &fn)
{
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}
} // namespace

static void BM_RoomOf100StudentsAt10PerSecond(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    QThread serverThread;
    QThread studentThread;
    serverThread.start();
    studentThread.start();
    QObject serverContext;
    QObject studentContext;
    serverContext.moveToThread(&serverThread);
    studentContext.moveToThread(&studentThread);

    SignallingServer *server = nullptr;
    quint16 port = 0;
    onThread(&serverContext, [&] {
        server = new SignallingServer;
        server->setRecording(false);
        port = server->listen(QHostAddress::LocalHost, 0);
    });

    Teacher teacher;
    Board board;
    auto &dispatch = ZelSocketMsgDispatch::getInstance();
    dispatch.setRoomDelegate(&teacher);
    dispatch.setMainCanvasDelegate(&board);
    ZelRoomSocket::sharedSocket().connectToHost(QStringLiteral("127.0.0.1"), port);
    spin([&] { return teacher.entered; }, 10000);

    std::vector<SignallingStudent *> students;
    std::atomic<int> entered {0};
    std::atomic<qint64> sent {0};
    QTimer *tick = nullptr;
    onThread(&studentContext, [&] {
        for (int i = 0; i < kStudents; ++i) {
            SignallingStudent::Login login;
            login.uId = QStringLiteral("s%1").arg(i);
            login.classId = kClass;
            auto *s = new SignallingStudent(login);
            s->setRecording(false);
            QObject::connect(s, &SignallingStudent::entered, s, [&entered] { ++entered; });
            s->connectToServer(port);
            students.push_back(s);
        }
    });
    spin([&] { return entered == kStudents; }, 20000);
    if (!teacher.entered || entered != kStudents) {
        state.SkipWithError("the room did not fill");
        return;
    }

    // Every 10 ms a tenth of the students send one message each: 10 a second
    // per student, spread evenly.
    std::vector<quint32> seq(kStudents, 0);
    onThread(&studentContext, [&] {
        tick = new QTimer;
        tick->setTimerType(Qt::PreciseTimer);
        tick->setInterval(1000 / (kPerSecond * 10));
        int slot = 0;
        QObject::connect(tick, &QTimer::timeout, tick, [&, slot]() mutable {
            for (int i = slot; i < kStudents; i += 10) {
                CanvasPenDraw draw;
                draw.set_cid("5000");
                draw.set_lid(QStringLiteral("s%1").arg(i).toStdString());
                draw.add_coordinate(float(seq[i] % 100));
                draw.add_coordinate(float(i));
                draw.set_debug_index(seq[i]++);
                students[size_t(i)]->send(2, PEN_DRAW, draw);
                ++sent;
            }
            slot = (slot + 1) % 10;
        });
    });

    std::vector<qint64> backlog;
    for (auto _ : state) {
        onThread(&studentContext, [&] { tick->start(); });
        QElapsedTimer run;
        run.start();
        qint64 nextSample = 250;
        while (run.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (run.elapsed() >= nextSample) {
                backlog.push_back(sent - board.delivered);
                nextSample += 250;
            }
        }
        onThread(&studentContext, [&] { tick->stop(); });
        spin([&] { return board.delivered == sent; }, 10000);
    }

    const qint64 lost = sent - board.delivered;
    auto maxOf = [&](size_t from, size_t to) {
        qint64 m = 0;
        for (size_t i = from; i < std::min(to, backlog.size()); ++i)
            m = std::max(m, backlog[i]);
        return m;
    };
    const qint64 firstSecond = maxOf(0, 4);
    const qint64 lastSecond = maxOf(backlog.size() >= 4 ? backlog.size() - 4 : 0, backlog.size());
    state.counters["sent"] = double(sent);
    state.counters["delivered"] = double(board.delivered);
    state.counters["lost"] = double(lost);
    state.counters["out_of_order"] = double(board.outOfOrder);
    state.counters["backlog_first_s"] = double(firstSecond);
    state.counters["backlog_last_s"] = double(lastSecond);
    state.counters["msgs_per_s"] = benchmark::Counter(double(sent) / seconds);

    ZelRoomSocket::sharedSocket().disconnect();
    dispatch.reset();
    onThread(&studentContext, [&] {
        delete tick;
        for (auto *s : students)
            delete s;
    });
    onThread(&serverContext, [&] { delete server; });
    serverThread.quit();
    studentThread.quit();
    serverThread.wait();
    studentThread.wait();

    if (lost != 0 || board.outOfOrder != 0)
        state.SkipWithError("messages lost or out of order");
    // A client that keeps up holds about one tick's worth; allow slack for
    // scheduling, not a trend.
    else if (lastSecond > 2 * firstSecond + kStudents)
        state.SkipWithError("the client's backlog grew");
}
BENCHMARK(BM_RoomOf100StudentsAt10PerSecond)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    return runQtBenchmarks<QCoreApplication>(argc, argv);
}
