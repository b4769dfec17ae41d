// Sending a large pasted picture from the chat window (offscreen, the IM
// layer over its in-memory service): from the paste to the sent row painted
// with its picture. The figure that matters is the longest turn of the main
// thread meanwhile (longest_turn_ms; longest_turn_cpu_ms is the same turn in
// the thread's own CPU time): the window must keep answering while the
// picture is encoded, uploaded and scaled for its bubble.
#include "ImFakeSession.h"
#include "MainThreadTurns.h"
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
#include <algorithm>

namespace {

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
    spinUntil([&] { return conv != nullptr; });

    ChatVC window;
    window.resize(900, 700);
    window.show();
    window.openConversation(V2TIM_C2C, "s1", conv);
    spinUntil([&] { return fake->calls().count("markAsRead") == 1; });
    double longest = 0;
    double longestCpu = 0;
    double total = 0;
    int sent = 0;
    for (auto _ : state) {
        const qsizetype rows = window.adapter()->items().size();
        QElapsedTimer clock;
        clock.start();
        TurnProbe probe;
        QMimeData clipboard;
        clipboard.setImageData(picture);
        window.mainTextF()->insertFromMimeData(&clipboard);
        QCoreApplication::processEvents();
        QTest::keyClick(window.mainTextF(), Qt::Key_Return);
        // Sent, and its row painted with the picture.
        const bool shown = spinUntil([&] {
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
        probe.mark();
        longest = std::max(longest, probe.longestMs());
        longestCpu = std::max(longestCpu, probe.longestCpuMs());
        total += double(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError("the picture was not sent");
            break;
        }
        ++sent;
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["longest_turn_cpu_ms"] = longestCpu;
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
