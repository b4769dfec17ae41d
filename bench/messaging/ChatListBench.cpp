// The chat message list's costs (offscreen, rows of mixed kinds: short and
// long texts, stickers, group notices, pictures, invitations): a first page
// of 10, then pages of 10 older rows put in at the top up to 10,000 rows,
// each page laid out and painted; one appended row at 100 and at 10,000 rows; a scroll frame over
// 10,000 rows. Rows are built before the clock runs (the owner's work).
#include "QtBenchmarkMain.h"
#include "app/controls/ResposeMenuTable.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatViewAdapter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace {

const qint64 kBase = 1'700'000'000;

ChatlistModelPtr mixedRow(int n)
{
    auto m = std::make_shared<ChatlistModel>();
    switch (n % 6) {
    case 0:
        m->timElem = V2TIMTextElem {QStringLiteral("第%1条 好的").arg(n)};
        break;
    case 1:
        m->timElem = V2TIMTextElem {
            QStringLiteral("一段比较长的消息，会在气泡里折成好几行。").repeated(6)};
        break;
    case 2:
        m->timElem = V2TIMFaceElem {0, QStringLiteral("哈哈").toUtf8()};
        break;
    case 3: {
        V2TIMGroupTipsElem tips;
        auto who = std::make_shared<V2TIMGroupMemberInfo>();
        who->nickName = QStringLiteral("学员%1").arg(n);
        tips.memberList << who;
        m->timElem = tips;
        break;
    }
    case 4: {
        auto thumb = std::make_shared<V2TIMImage>();
        thumb->type = V2TIM_IMAGE_TYPE_THUMB;
        thumb->width = 400;
        thumb->height = 300;
        m->timElem = V2TIMImageElem {{}, {thumb}};
        break;
    }
    default:
        m->timElem = V2TIMCustomElem {R"({"type":"temp_class","data":{"invite_code":"1"}})"};
        break;
    }
    m->updateRowSize();
    m->direction = n % 2 ? ChatMsgDirection::senderDirection : ChatMsgDirection::receiverDirection;
    m->receiveTime = QDateTime::fromSecsSinceEpoch(kBase + n * 97);
    m->isC2C = false;
    m->userName = QStringLiteral("学员%1").arg(n % 40);
    return m;
}

struct List
{
    ChatTableView *view = BaseView::create<ChatTableView>();
    ChatViewAdapter *adapter = new ChatViewAdapter(view->tableView(), false);
    QImage target;

    List()
    {
        view->resize(800, 600);
        view->show();
    }
    ~List() { delete view; }

    // Lays out what changed and paints what the list shows now.
    void frame()
    {
        QCoreApplication::processEvents();
        QWidget *viewport = view->tableView()->viewport();
        if (target.size() != viewport->size())
            target = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
        viewport->render(&target);
    }
};

QList<ChatlistModelPtr> page(int first, int count)
{
    QList<ChatlistModelPtr> rows;
    for (int i = first; i < first + count; ++i)
        rows << mixedRow(i);
    return rows;
}

void BM_OlderPagesUpTo10000Rows(benchmark::State &state)
{
    for (auto _ : state) {
        List list;
        QList<QList<ChatlistModelPtr>> pages;
        for (int p = 1; p < 1000; ++p)
            pages << page(-(p + 1) * 10, 10);
        // The first page comes as the owners load it, and is timed apart:
        // it pays once for the row kinds' first drawing (fonts, pictures).
        QElapsedTimer first;
        first.start();
        list.adapter->reloadItems(page(-10, 10));
        list.frame();
        state.counters["first_page_ms"] = first.nsecsElapsed() / 1e6;
        double worst = 0;
        double total = 0;
        std::vector<double> times;
        for (const auto &rows : pages) {
            QElapsedTimer t;
            t.start();
            list.adapter->insertItemsAtTop(rows);
            list.frame();
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            times.push_back(ms);
        }
        double last = 0;
        for (size_t i = times.size() - 100; i < times.size(); ++i)
            last += times[i];
        state.counters["last100_mean_ms"] = last / 100;
        std::sort(times.begin(), times.end());
        // A loaded machine stalls a few frames: the 99th percentile shows
        // the list's own cost beside the worst.
        state.counters["p99_page_ms"] = times[times.size() * 99 / 100];
        state.counters["worst_page_ms"] = worst;
        state.counters["mean_page_ms"] = total / pages.size();
        state.SetIterationTime(total / 1000);
    }
}
BENCHMARK(BM_OlderPagesUpTo10000Rows)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AppendOneRow(benchmark::State &state)
{
    List list;
    list.adapter->reloadItems(page(0, int(state.range(0))));
    list.frame();
    int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const ChatlistModelPtr row = mixedRow(n++);
        state.ResumeTiming();
        list.adapter->appendItems({row});
        list.frame();
    }
}
BENCHMARK(BM_AppendOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ScrollFrameOver10000Rows(benchmark::State &state)
{
    List list;
    list.adapter->reloadItems(page(0, 10000));
    list.frame();
    QScrollBar *bar = list.view->tableView()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(int((step++ * 7919LL) % std::max(1, bar->maximum())));
        list.frame();
    }
}
BENCHMARK(BM_ScrollFrameOver10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
