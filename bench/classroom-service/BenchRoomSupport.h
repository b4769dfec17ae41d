#pragma once

// What the signalling benchmarks share: their option reading, an event
// loop that runs until a condition holds, and the teacher's side of the
// join handshake.

#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelRoomSocketDelegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace benchroom {

// Takes "--name=value" options out of argv, leaving Google Benchmark's own.
// Each pair is the option's prefix (with its "=") and what reads its value.
inline void takeOptions(int &argc, char **argv,
    const std::vector<std::pair<const char *, std::function<void(const char *)>>> &options)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        bool taken = false;
        for (const auto &[name, read] : options) {
            const size_t n = strlen(name);
            if (strncmp(argv[i], name, n) == 0) {
                read(argv[i] + n);
                taken = true;
                break;
            }
        }
        if (!taken)
            argv[out++] = argv[i];
    }
    argc = out;
}

// Runs the event loop until done() or the time is up.
inline void spin(const std::function<bool()> &done, int timeoutMs, int sleepUs = 200)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(sleepUs);
    }
}

// The teacher's side of the join: login, "reconnect", "ready"; counts the
// server's answers that end a join.
class JoiningTeacher : public ZelRoomSocketDelegate
{
public:
    explicit JoiningTeacher(QString classId)
        : m_classId(std::move(classId))
    {
    }

    QVariantMap info() const
    {
        return {{QStringLiteral("userId"), QStringLiteral("teacher")},
            {QStringLiteral("userName"), QStringLiteral("teacher")},
            {QStringLiteral("userType"), 2}, {QStringLiteral("classId"), m_classId}};
    }
    void socketDidConnect(ZelRoomSocket &s) override { s.sendLoginUserInfo(info()); }
    void receiveMemberResponse(ZelRoomSocket &s, const ProtoMsg::MemberResponse *) override
    {
        s.sendMemberReconnectWithInfo(QStringLiteral("reconnect"), info());
    }
    void permissionHistoryList(ZelRoomSocket &s, const ProtoMsg::PermissionControl *) override
    {
        s.sendMemberReconnectWithInfo(QStringLiteral("ready"), info());
    }
    void receiveReconnect(ZelRoomSocket &, const ProtoMsg::MemberReconnect *m) override
    {
        if (m && QString::fromStdString(m->action()).contains(QStringLiteral("success")))
            ++entries;
    }

    int entries = 0;

private:
    QString m_classId;
};

} // namespace benchroom
