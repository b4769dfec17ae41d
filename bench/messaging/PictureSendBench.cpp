// Sending a large pasted picture from the chat window (offscreen, the IM
// layer over its in-memory service): from the paste to the sent row painted
// with its picture. The figure that matters is the longest turn of the main
// thread meanwhile (longest_turn_ms): the window must keep answering while
// the picture is encoded, uploaded and scaled for its bubble.
#include "ImFakeSession.h"
#include "QtBenchmarkMain.h"
#include "messaging/ChatVC.h"
#include "messaging/chatlist/ChatImageBubbleView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

bool spin(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A photograph-like picture: smooth shading with grain, so its PNG is as
// large as a camera's picture would make it.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator grain(42);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(grain.bounded(24));
            line[x] = qRgb((x * 255 / width + n) & 0xFF, (y * 255 / height + n) & 0xFF,
                ((x + y) * 127 / (width + height) + n) & 0xFF);
        }
    }
    return image;
}

// The gaps between turns of the main thread's loop, while it runs.
class TurnWatch : public QObject
{
public:
    TurnWatch()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_tick.start();
    }
    // Counts the turn running now too.
    double stopMs()
    {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        m_tick.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void BM_SendPastedPicture(benchmark::State &state)
{
    const QImage picture = photo(int(state.range(0)), int(state.range(1)));
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    ImFakeSession session;
    if (!session.loggedIn()) {
        state.SkipWithError("no IM login");
        return;
    }
    V2TIMFakeBackend *fake = session.fake;
    V2TIMManager &im = V2TIMManager::sharedInstance();
    V2TIMConversationPtr conv;
    im.getConversation(
        "c2c_s1", [&](const V2TIMConversationPtr &got) { conv = got; }, nullptr);
    spin([&] { return conv != nullptr; });

    ChatVC window;
    window.resize(900, 700);
    window.show();
    window.openConversation(V2TIM_C2C, "s1", conv);
    spin([&] { return fake->calls().count("markAsRead") == 1; });
    TurnWatch watch;
    double longest = 0;
    double total = 0;
    int sent = 0;
    for (auto _ : state) {
        const qsizetype rows = window.adapter()->items().size();
        QElapsedTimer clock;
        clock.start();
        watch.start();
        QMimeData clipboard;
        clipboard.setImageData(picture);
        window.mainTextF()->insertFromMimeData(&clipboard);
        QCoreApplication::processEvents();
        QTest::keyClick(window.mainTextF(), Qt::Key_Return);
        // Sent, and its row painted with the picture.
        const bool shown = spin([&] {
            if (window.adapter()->items().size() <= rows)
                return false;
            const auto *elem
                = std::get_if<V2TIMImageElem>(&window.adapter()->items().last()->timElem);
            return elem
                && !ChatImageBubbleView::pictureOf(
                    *elem, window.tableView()->tableView()->viewport())
                        .isNull();
        });
        window.tableView()->tableView()->viewport()->repaint();
        longest = std::max(longest, watch.stopMs());
        total += double(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError("the picture was not sent");
            break;
        }
        ++sent;
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["send_ms"] = sent ? total / sent : 0;
}
BENCHMARK(BM_SendPastedPicture)
    ->Args({1920, 1080})
    ->Args({3000, 3000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
