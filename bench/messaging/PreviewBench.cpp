// The picture preview's repaint of its visible area on a 4000 x 3000
// picture, at the actual size and zoomed five times (offscreen). The zoomed
// view is five times larger, but only the exposed area is painted, so both
// should cost about the same.
#include "QtBenchmarkMain.h"
#include "messaging/preview/PreviewImageVC.h"
#include "messaging/preview/PreviewImageView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QImage bigPicture()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 3000; y += 100)
        for (int x = 0; x < 4000; x += 100)
            p.fillRect(
                x, y, 100, 100, QColor::fromHsv((x / 100 * 7 + y / 100 * 13) % 360, 160, 220));
    return image;
}

void BM_PreviewViewportRepaint(benchmark::State &state)
{
    static const QImage picture = bigPicture();
    PreviewImageVC vc;
    vc.resize(1000, 680);
    vc.show();
    vc.contentImageV()->setImage(picture);
    for (int i = 0; i < state.range(0); ++i)
        vc.smallFuctionAction(11);
    if (state.range(0) > 0)
        vc.scaleRate = 5, vc.applyScale();
    // Somewhere in the middle of the zoomed picture.
    QScrollArea *area = vc.scrollBackView();
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    // What one repaint of the scroll view's viewport draws.
    QWidget *viewport = area->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(QStringLiteral("scale %1").arg(vc.scaleRate).toStdString());
}
BENCHMARK(BM_PreviewViewportRepaint)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
