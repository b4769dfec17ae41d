// The messages tab's costs (offscreen): opening the tab on a stand-in
// seeded with 1,000 conversations until its list is painted; one pushed
// message applied and the list repainted at 10 and 1,000 rows; a search
// keystroke and a scroll frame at 1,000 rows; history pages of a 100- and
// a 10,000-message chat through the IM layer.
#include "QtBenchmarkMain.h"
#include "app/shell/Global.h"
#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "core/Preferences.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/conversations/MessageAdapter.h"
#include "messaging/conversations/MessageVC.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QThread>

namespace {

void spin(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Paints what the list shows now.
void paintList(MessageVC &vc)
{
    QWidget *viewport = vc.tableView()->tableView()->viewport();
    static QImage target;
    if (target.size() != viewport->size())
        target = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&target);
}

V2TIMConversationPtr conversation(int n, qint64 time, int unread)
{
    auto c = std::make_shared<V2TIMConversation>();
    c->conversationID = QStringLiteral("c2c_peer-%1").arg(n);
    c->showName = QStringLiteral("学员%1").arg(n);
    c->unreadCount = unread;
    c->lastMessage = std::make_shared<V2TIMMessage>();
    c->lastMessage->timestamp = time;
    c->lastMessage->elem = V2TIMTextElem {QStringLiteral("第%1条消息").arg(time)};
    return c;
}

// A tab whose list holds `rows` conversations, not connected to a service.
std::unique_ptr<MessageVC> localTab(int rows)
{
    auto vc = std::make_unique<MessageVC>();
    vc->show();
    QList<V2TIMConversationPtr> list;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < rows; ++i)
        list << conversation(i, now - i * 60, i % 3);
    vc->fillConversationRows(list);
    paintList(*vc);
    return vc;
}

// The stand-in with 1,000 one-message conversations, a 10,000-message and a
// 100-message chat, and the teacher logged in to its IM service.
struct World
{
    ClassroomService service;
    QString teacher;
    QString longChat;
    QString shortChat;

    World()
    {
        service.start();
        service.exportClientEnvironment();
        ImServer &im = ImServer::of(service);
        im.seedBulk(1000, 1);
        im.seedBulk(1, 10000);
        longChat = QStringLiteral("seed-1001");
        im.seedBulk(1, 100);
        shortChat = QStringLiteral("seed-1002");
        teacher = ServiceData::of(service).teacher().userId;
        Preferences::shared().setValue(teacher, PrefKeys::userId);
        Global::shared().iconURL = QStringLiteral("http://127.0.0.1/avatar.png");
        V2TIMManager &m = V2TIMManager::sharedInstance();
        m.setBackend(std::make_unique<V2TIMNetworkBackend>());
        m.initSDK(1400000001, 0);
        bool in = false;
        m.login(
            teacher, StandInAccounts::of(service).issueImSig(teacher), [&] { in = true; }, nullptr);
        spin([&] { return in; });
    }
};

World &world()
{
    static World w;
    return w;
}

void BM_PushedMessageAppliedAndRepainted(benchmark::State &state)
{
    const int rows = int(state.range(0));
    auto vc = localTab(rows);
    qint64 time = QDateTime::currentSecsSinceEpoch() + 1;
    int n = 0;
    for (auto _ : state) {
        // A conversation from the middle of the list gets a new message.
        vc->onConversationChanged({conversation((rows / 2 + n++) % rows, ++time, 1)});
        paintList(*vc);
    }
    state.counters["rows"] = double(vc->adapter->items().size());
}
BENCHMARK(BM_PushedMessageAppliedAndRepainted)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    auto vc = localTab(1000);
    const QStringList typed
        = {QStringLiteral("学"), QStringLiteral("学员"), QStringLiteral("学员1"),
            QStringLiteral("学员12"), QStringLiteral("学员1"), QStringLiteral("学员")};
    int n = 0;
    for (auto _ : state) {
        vc->controlTextDidChange(typed[n++ % typed.size()]);
        paintList(*vc);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ScrollFrame(benchmark::State &state)
{
    auto vc = localTab(1000);
    QScrollBar *bar = vc->tableView()->tableView()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + 137) % std::max(1, bar->maximum());
        bar->setValue(value);
        paintList(*vc);
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_TabOpenToPaintedList(benchmark::State &state)
{
    world();
    for (auto _ : state) {
        MessageVC vc;
        vc.show();
        spin([&] { return vc.adapter->items().size() >= 100; });
        paintList(vc);
        state.counters["rows"] = double(vc.adapter->items().size());
    }
}
BENCHMARK(BM_TabOpenToPaintedList)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page of 20 older messages; each page continues from the last one, and
// the newest page follows the empty one.
void BM_HistoryPage(benchmark::State &state)
{
    World &w = world();
    const QString peer = state.range(0) == 10000 ? w.longChat : w.shortChat;
    V2TIMMessagePtr last;
    int pages = 0;
    for (auto _ : state) {
        V2TIMMessageListGetOption option;
        option.userID = peer;
        option.count = 20;
        option.lastMsg = last;
        bool done = false;
        V2TIMManager::sharedInstance().getHistoryMessageList(
            option,
            [&](const QList<V2TIMMessagePtr> &page) {
                last = page.isEmpty() ? nullptr : page.last();
                done = true;
            },
            [&](int, const QString &) { done = true; });
        spin([&] { return done; });
        ++pages;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_HistoryPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
