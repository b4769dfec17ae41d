#include "ImWorld.h"
#include "TestSupport.h"
#include "platform/im/V2TIMManager.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <gtest/gtest.h>

// Over the network, a call the service does not answer in time, or cannot
// take at all, tells why in words the teacher reads after "获取消息失败:",
// never the network library's own text.
using ImNetworkFailureTest = NetworkImTest;

TEST_F(ImNetworkFailureTest, AFailedCallTellsWhyInPlainWords)
{
    network->setTimeoutMs(scaledMs(300));
    const auto resume = qScopeGuard([this] { world.standIn.http().release(); });
    // A port nothing listens on: the connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QByteArray endpoint = qgetenv("TALIRO_IM_ENDPOINT");
    const struct
    {
        const char *name;
        std::function<void()> fail;
        int code;
        QString reason;
    } cases[] = {
        {"the service paused", [&] { world.standIn.http().hold({}, "/im/*"); },
            V2TIMManager::ErrNoAnswer, "请求超时，请稍后重试"},
        {"the service gone",
            [&] {
                qputenv("TALIRO_IM_ENDPOINT",
                    QStringLiteral("http://127.0.0.1:%1/im").arg(closedPort).toUtf8());
            },
            V2TIMManager::ErrNetwork, "网络不可用，请检查网络连接"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        V2TIMMessageListGetOption option;
        option.userID = "s1";
        option.count = 10;
        bool failed = false;
        int code = 0;
        QString desc;
        V2TIMManager::sharedInstance().getHistoryMessageList(
            option, [](const QList<V2TIMMessagePtr> &) {},
            [&](int errCode, const QString &errDesc) {
                failed = true;
                code = errCode;
                desc = errDesc;
            });
        ASSERT_TRUE(waitUntil([&] { return failed; }));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(desc, c.reason);
        world.standIn.http().release();
        qputenv("TALIRO_IM_ENDPOINT", endpoint);
    }
}
