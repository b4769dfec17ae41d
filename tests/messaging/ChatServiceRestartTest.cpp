// The chat when the service drops mid-lesson and comes back on its data
// folder: what the teacher typed stays in the input while it cannot be sent,
// and the IM login comes back by itself, with a new signature when the
// service refuses the stored one; a send whose answer was lost learns its
// fate from the new login.
#include "ImTestLogin.h"
#include "StandInIm.h"
#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/storage/StandInDatabase.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "messaging/ChatVC.h"
#include "messaging/im/IMSendMsgManager.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stand-in stopped and started again on one data folder and one HTTP port,
// the client (and HOME, where sent pictures are written) pointed at it.
class RestartedStandIn
{
public:
    RestartedStandIn()
    {
        Preferences::shared().clearForTesting();
        StandInDatabase::setDataDirectory(m_data.path());
        for (const char *name : {"TALIRO_API_BASE", "TALIRO_DOWNLOAD_BASE", "TALIRO_OSS_ENDPOINT",
                 "TALIRO_UPLOAD_ENDPOINT", "TALIRO_IM_ENDPOINT", "TALIRO_WEB_BASE",
                 "TALIRO_SIGNALLING_HOST", "TALIRO_STATISTICS_PORT", "TALIRO_SIGNALLING_PORT",
                 "TALIRO_MEDIA_URL", "HOME"})
            m_savedEnv.append({name, qgetenv(name)});
        qputenv("HOME", m_home.path().toUtf8());
        start();
    }
    ~RestartedStandIn()
    {
        m_service.reset();
        StandInDatabase::setDataDirectory(QString());
        for (const auto &[name, value] : m_savedEnv) {
            if (value.isEmpty())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
        Preferences::shared().clearForTesting();
    }

    void stop() { m_service.reset(); }
    bool start()
    {
        m_service = std::make_unique<ClassroomService>();
        if (!m_service->start({m_port, 0, 0}))
            return false;
        m_port = m_service->httpPort();
        m_service->exportClientEnvironment();
        return true;
    }
    ClassroomService &service() { return *m_service; }
    QString teacher() { return ServiceData::of(service()).teacher().userId; }
    // The student the chats write to.
    QString student()
    {
        return ServiceData::of(service()).students().at(2).toObject().value("id").toString();
    }

    // The teacher signs in to the IM service as the program does: the
    // signature fetched, then the login. A request unanswered for
    // timeoutMs, when given, is given up on.
    bool signInToIm(int timeoutMs = 0)
    {
        StoredCredentials::setUserId(teacher());
        Preferences::shared().setValue(QStringLiteral("李老师"), PrefKeys::userName);
        im().resetForTesting();
        auto backend = std::make_unique<V2TIMNetworkBackend>();
        if (timeoutMs > 0)
            backend->setTimeoutMs(scaledMs(timeoutMs));
        im().setBackend(std::move(backend));
        im().initSDK(2735962054, 3);
        HttpRequest::shared().getIMUserSig();
        return waitUntil([] { return im().getLoginStatus() == V2TIMManager::LoggedIn; });
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_home;
    QList<std::pair<QByteArray, QByteArray>> m_savedEnv;
    std::unique_ptr<ClassroomService> m_service;
    quint16 m_port = 0;
};

// The element types of the messages others send a user, as the service
// stores them.
class Received : public QObject
{
public:
    void listen(ImServer &server, const QString &user)
    {
        QObject::connect(&server, &ImServer::pushed, this,
            [this, user](const QString &to, const QJsonObject &frame) {
                const QJsonObject message = frame.value("message").toObject();
                if (to == user && frame.value("kind").toString() == "message"
                    && message.value("sender").toString() != user)
                    kinds.append(message.value("elemType").toInt());
            });
    }
    QList<int> kinds;
};

// Shows chat open on the student's conversation; the conversation, null
// when it did not come.
V2TIMConversationPtr openChat(ChatVC &chat, const QString &student)
{
    chat.resize(800, 600);
    chat.show();
    V2TIMConversationPtr conv;
    im().getConversation(
        "c2c_" + student, [&](const V2TIMConversationPtr &got) { conv = got; }, nullptr);
    if (!waitUntil([&] { return conv != nullptr; }))
        return nullptr;
    chat.openConversation(V2TIM_C2C, student, conv);
    return conv;
}

} // namespace

TEST(ChatServiceRestartTest, TheChatComesBackAndNothingTypedIsLost)
{
    const struct
    {
        const char *name;
        bool signatureRefused; // the restarted service no longer takes it
    } cases[] = {{"the stored signature", false}, {"a refused signature", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RestartedStandIn stand;
        // A failed check leaves no IM login behind for the next case.
        const auto back = qScopeGuard([] {
            DJTipHUD::dismiss();
            resetIm();
        });
        const QString teacher = stand.teacher();
        const QString student = stand.student();
        ASSERT_TRUE(stand.signInToIm());

        ChatVC chat;
        const V2TIMConversationPtr conv = openChat(chat, student);
        ASSERT_TRUE(conv);
        chat.sendText("课前的话");
        ASSERT_TRUE(waitUntil([&] { return texts(*chat.adapter()).contains("课前的话"); }));

        // The service drops: the text sent fails, with the notice, and is
        // back in the input.
        ASSERT_TRUE(imRequestsAnswered());
        stand.stop();
        const QString typed = QStringLiteral("下课后把第三题再做一遍");
        DJTipHUD::dismiss();
        chat.mainTextF()->insertPlainText(typed);
        QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
        EXPECT_TRUE(shownNotice().startsWith("发送文本消息失败:")) << shownNotice().toStdString();
        ASSERT_TRUE(waitUntil([&] { return chat.mainTextF()->toPlainText() == typed; }));

        if (c.signatureRefused)
            Preferences::shared().setValue(
                QStringLiteral("imsig-%1-forgotten").arg(teacher), PrefKeys::imSig);
        ASSERT_TRUE(stand.start());
        ImServer &server = ImServer::of(stand.service());
        Received atStudent;
        atStudent.listen(server, student);

        // The IM login comes back by itself, and with it what the students
        // write.
        ASSERT_TRUE(waitUntil([&] {
            return server.isOnline(teacher) && im().getLoginStatus() == V2TIMManager::LoggedIn;
        }));
        EXPECT_EQ(stand.service().http().requestsTo("/live/im/getUserSig").size(),
            c.signatureRefused ? 1 : 0);
        server.post(student, teacher, {}, text("老师我回来了"));
        ASSERT_TRUE(waitUntil([&] { return texts(*chat.adapter()).contains("老师我回来了"); }));
        EXPECT_EQ(chat.mainTextF()->toPlainText(), typed);

        // Opening the chat, its history and sending work again.
        ChatVC opened;
        opened.openConversation(V2TIM_C2C, student, conv);
        ASSERT_TRUE(waitUntil([&] {
            return texts(*opened.adapter()) == QStringList {"课前的话", "老师我回来了"};
        }));
        QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return atStudent.kinds == QList<int> {1}; }));
        EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return texts(*chat.adapter()).contains(typed); }));

        // A picture pasted from another program is sent as a picture.
        QImage copied(120, 80, QImage::Format_RGB32);
        copied.fill(Qt::darkGreen);
        QMimeData clipboard;
        clipboard.setImageData(copied);
        chat.mainTextF()->insertFromMimeData(&clipboard);
        QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return atStudent.kinds == QList<int> {1, 3}; }));
        EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());

        ASSERT_TRUE(imRequestsAnswered());
    }
}

// A text reaches the service but its answer is lost; the service then
// restarts and refuses the stored signature. While the new one is fetched
// nobody is logged in: the check of the text's fate waits for the new login
// instead of giving up, and the text shows once, as sent, never back in the
// input.
TEST(ChatServiceRestartTest, AnUnansweredSendsFateIsLearnedAfterARefusedSignature)
{
    RestartedStandIn stand;
    const auto back = qScopeGuard([] {
        IMSendMsgManager::recheckMs = 2000;
        DJTipHUD::dismiss();
        resetIm();
    });
    const QString teacher = stand.teacher();
    const QString student = stand.student();
    IMSendMsgManager::recheckMs = 50;
    ASSERT_TRUE(stand.signInToIm(400));

    ChatVC chat;
    ASSERT_TRUE(openChat(chat, student));
    ASSERT_TRUE(imRequestsAnswered());
    Received atStudent;
    atStudent.listen(ImServer::of(stand.service()), student);

    // Held past its time-out, then kept: the checks by id never answer.
    StandInReply dropped;
    dropped.dropConnection = true;
    stand.service().http().script("POST", "/im/findMessages", dropped, -1);
    stand.service().http().hold("POST", "/im/sendMessage");
    const QString typed = QStringLiteral("周三的测验改到周四");
    chat.mainTextF()->insertPlainText(typed);
    QTest::keyClick(chat.mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil(
        [&] { return !stand.service().http().requestsTo("/im/findMessages").isEmpty(); }));
    stand.service().http().release();
    ASSERT_TRUE(waitUntil([&] { return atStudent.kinds == QList<int> {1}; }));

    // The service restarts without the signature; the new one comes late.
    Preferences::shared().setValue(
        QStringLiteral("imsig-%1-forgotten").arg(teacher), PrefKeys::imSig);
    stand.stop();
    ASSERT_TRUE(stand.start());
    stand.service().http().hold("GET", "/live/im/getUserSig");
    ASSERT_TRUE(waitUntil([&] {
        return stand.service().http().heldCount() == 1
            && im().getLoginStatus() == V2TIMManager::LoggedOut;
    }));
    // Checks come and go while nobody is logged in.
    ASSERT_TRUE(outlastTimers(20 * IMSendMsgManager::recheckMs));
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    stand.service().http().release();

    const auto settled = [&] {
        for (const ChatlistModelPtr &row : chat.adapter()->items())
            if (const auto *t = row ? std::get_if<V2TIMTextElem>(&row->timElem) : nullptr;
                t && t->text == typed && !row->isUpLoading)
                return true;
        return !chat.mainTextF()->toPlainText().isEmpty();
    };
    ASSERT_TRUE(waitUntil(settled));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(im().getLoginStatus(), V2TIMManager::LoggedIn);
    EXPECT_TRUE(chat.mainTextF()->toPlainText().isEmpty());
    EXPECT_EQ(texts(*chat.adapter()).count(typed), 1);
    EXPECT_FALSE(shownNotice().startsWith("发送文本消息失败")) << shownNotice().toStdString();
}
