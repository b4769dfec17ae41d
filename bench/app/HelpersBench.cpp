// The helpers a chat row or a canvas text box runs on every layout: the
// relative time, the text size and the colour parse (none of them caches).
#include "app/helpers/ColorHelper.h"
#include "app/helpers/SuggestedTextSize.h"
#include "core/DateHelper.h"

#include "QtBenchmarkMain.h"

#include <QGuiApplication>

static void BM_ChatTimeText(benchmark::State &state)
{
    const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
    const QDateTime now(QDate(2026, 12, 16), QTime(8, 0), zone);
    const QDateTime sent = now.addSecs(-state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DateHelper::chatTimeText(sent, now, zone));
}
BENCHMARK(BM_ChatTimeText)->Arg(600)->Arg(30 * 3600)->Arg(5 * 86400);

static void BM_SuggestedTextSize(benchmark::State &state)
{
    QFont font;
    font.setPixelSize(14);
    const QString text = QString(int(state.range(0)), QChar(0x4F60));
    for (auto _ : state)
        benchmark::DoNotOptimize(suggestedTextSize(text, font, 260, 10000));
}
BENCHMARK(BM_SuggestedTextSize)->Arg(20)->Arg(500);

static void BM_FromHexString(benchmark::State &state)
{
    const QString text = QStringLiteral("#FFFF1900");
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorHelper::fromHexStringWithHex(text));
}
BENCHMARK(BM_FromHexString);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QGuiApplication>(argc, argv);
}
