#pragma once

#include "TestSupport.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "platform/im/V2TIMFakeBackend.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <gtest/gtest.h>
#include <memory>

// The service behind the IM layer in a test: the in-memory one or the
// stand-in over the network. The same cases run against both.
class ImWorld
{
public:
    virtual ~ImWorld() = default;
    virtual QString name() const = 0;
    virtual std::unique_ptr<V2TIMBackend> takeBackend() = 0;
    virtual void addUser(const QString &id, const QString &nick) = 0;
    virtual QString addGroup(const QString &name, const QString &owner, const QStringList &members)
        = 0;
    // A text from one user to another (or to a group); timestamp 0: now.
    virtual void send(const QString &from, const QString &to, const QString &group,
        const QString &text, qint64 timestamp = 0)
        = 0;
    virtual void endSessions(const QString &user) = 0;
    virtual QString sigFor(const QString &user) = 0;

    static std::unique_ptr<ImWorld> make(const std::string &which);
};

class FakeImWorld : public ImWorld
{
public:
    // m_owned is declared before m_fake and so is built first; m_fake can then keep the address
    // for use after ownership has moved away.
    FakeImWorld()
        : m_owned(std::make_unique<V2TIMFakeBackend>())
        , m_fake(m_owned.get())
    {
    }
    QString name() const override { return QStringLiteral("fake"); }
    // Leaves m_owned null, so a second call returns null. The other methods go on through m_fake,
    // which is valid only while the new owner keeps the backend alive.
    std::unique_ptr<V2TIMBackend> takeBackend() override { return std::move(m_owned); }
    void addUser(const QString &id, const QString &nick) override { m_fake->addUser(id, nick); }
    QString addGroup(const QString &name, const QString &owner, const QStringList &members) override
    {
        return m_fake->addGroup(QString(), name, owner, members);
    }
    void send(const QString &from, const QString &to, const QString &group, const QString &text,
        qint64 timestamp = 0) override
    {
        m_fake->deliver(from, to, group, {{"elemType", 1}, {"text", text}}, timestamp);
    }
    // The user is ignored here: the in-memory backend ends sessions without being told whose.
    void endSessions(const QString &) override { m_fake->endSessions(); }
    QString sigFor(const QString &user) override { return QStringLiteral("sig-") + user; }

private:
    std::unique_ptr<V2TIMFakeBackend> m_owned;
    V2TIMFakeBackend *m_fake;
};

class StandInImWorld : public ImWorld
{
public:
    QString name() const override { return QStringLiteral("standIn"); }
    std::unique_ptr<V2TIMBackend> takeBackend() override
    {
        return std::make_unique<V2TIMNetworkBackend>();
    }
    void addUser(const QString &id, const QString &nick) override { im().importUser(id, nick); }
    QString addGroup(const QString &name, const QString &owner, const QStringList &members) override
    {
        return im().createGroup(QString(), name, owner, members);
    }
    void send(const QString &from, const QString &to, const QString &group, const QString &text,
        qint64 timestamp = 0) override
    {
        im().post(from, to, group, {{"elemType", 1}, {"text", text}}, timestamp);
    }
    void endSessions(const QString &user) override { im().endSessions(user); }
    QString sigFor(const QString &user) override
    {
        // Signatures come from the accounts of the same service that im() belongs to.
        return StandInAccounts::of(standIn.service()).issueImSig(user);
    }
    ImServer &im() { return ImServer::of(standIn.service()); }

    StandInTest standIn;
};

inline std::unique_ptr<ImWorld> ImWorld::make(const std::string &which)
{
    // Any name but "fake" selects the network world.
    if (which == "fake")
        return std::make_unique<FakeImWorld>();
    return std::make_unique<StandInImWorld>();
}

// Over the network: "t1" (a teacher) signed in to the stand-in's IM service,
// "s1" a student there.
class NetworkImTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        V2TIMManager &im = V2TIMManager::sharedInstance();
        im.resetForTesting();
        auto backend = std::make_unique<V2TIMNetworkBackend>();
        // Taken before the move, which leaves backend null. The manager owns the object from then
        // on, so this pointer must not be used once the backend is replaced.
        network = backend.get();
        im.setBackend(std::move(backend));
        im.initSDK(1400000001, 0);
        world.addUser("t1", "老师");
        world.addUser("s1", "学生");
        bool in = false;
        im.login(
            "t1", world.sigFor("t1"), [&] { in = true; }, nullptr);
        // Login answers through a callback, and no error callback is given, so a refused login
        // shows up here as a wait that runs out.
        ASSERT_TRUE(waitUntil([&] { return in; }));
    }
    void TearDown() override
    {
        V2TIMManager::sharedInstance().resetForTesting();
        V2TIMManager::sharedInstance().setBackend(V2TIMBackend::createDefault());
    }

    StandInImWorld world;
    V2TIMNetworkBackend *network = nullptr;
};
