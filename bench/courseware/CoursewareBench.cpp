// Turning pages of an open document: each turn renders from the document the
// window already holds, so ten turns cost about what rendering the same ten
// pages of an opened document costs (no download or parse per turn). Both
// run in one go; compare their times (the turn should stay within about 1.2
// times the render).
//
//   build/bench/courseware/bench_courseware

#include "courseware/DocumentPageSource.h"
#include "courseware/PDFVC.h"
#include "courseware/PdfManageModel.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/DrawingVC.h"

#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {

constexpr int kPages = 10;

QUrl tenPagePdf()
{
    static QTemporaryDir dir;
    static const QUrl url = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter p(&writer);
        for (int i = 0; i < kPages; ++i) {
            if (i > 0)
                writer.newPage();
            // A page of a lesson: a figure of many shapes and lines of text.
            for (int k = 0; k < 1500; ++k) {
                QPainterPath shape;
                const double x = 30 + (k * 37) % 520;
                const double y = 40 + (k * 53) % 420;
                shape.moveTo(x, y);
                shape.cubicTo(x + 30, y - 20, x + 50, y + 40, x + 12, y + 25);
                shape.closeSubpath();
                p.fillPath(shape, QColor::fromHsv((37 * i + 11 * k) % 360, 180, 220, 160));
            }
            for (int line = 0; line < 30; ++line)
                p.drawText(QPoint(40, 500 + 10 * line),
                    QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog")
                        .arg(i + 1)
                        .arg(line + 1));
        }
        p.end();
        QFile f(dir.filePath(QStringLiteral("ten.pdf")));
        f.open(QIODevice::WriteOnly);
        f.write(buffer.data());
        return QUrl::fromLocalFile(f.fileName());
    }();
    return url;
}

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// A page window as the classroom makes one, its document opened.
struct Window
{
    QWidget base;
    PdfManageModelPtr record = std::make_shared<PdfManageModel>();
    PDFVC *vc = new PDFVC();
    int shown = 0;

    Window()
    {
        auto &layout = LiveRoomVLayoutManager::shared();
        layout.fullArea = QRectF(0, 0, 1280, 720);
        layout.documentsMaximumArea = QRectF(0, 0, 1280, 720);
        base.resize(1280, 720);
        base.show();
        record->fileID = QStringLiteral("bench");
        record->fileUrl = tenPagePdf().toString();
        record->totalPage = kPages;
        vc->originRect = QRectF(0, 0, 600, 450);
        vc->canvasSize = QSizeF(600, 400);
        vc->view()->setWindowFrame(QRectF(0, 0, 600, 450));
        vc->cid = record->fileID;
        vc->view()->setParent(&base);
        vc->view()->show();
        record->pdfVC = vc;
        DocumentManager::shared().pdfList.insert(record->fileID, record);
        QObject::connect(vc, &PDFVC::pageShown, vc, [this](bool) { ++shown; });
        turnTo(0);
    }
    ~Window() { DocumentManager::shared().closeAllDocuments(); }

    void turnTo(int page)
    {
        const int before = shown;
        // As a page message does: the record first, then the window.
        record->curPage = page;
        vc->openPage(record, page);
        waitFor([&] { return shown > before; });
    }

    // The size the window renders a page at.
    QSize pixelSize()
    {
        const QSizeF page = vc->pageSource().pageSize(tenPagePdf(), 0);
        const int w = std::max(1, int(std::lround(vc->drawVc()->width())));
        return QSize(w, std::max(1, int(std::lround(w * page.height() / page.width()))));
    }
};

// Ten page turns through the window: a page message, then the page shown.
void BM_TurnTenPagesOfAnOpenDocument(benchmark::State &state)
{
    Window window;
    for (auto _ : state) {
        for (int i = 1; i <= kPages; ++i)
            window.turnTo(i % kPages);
    }
    state.counters["downloads"] = window.vc->pageSource().downloads();
}
BENCHMARK(BM_TurnTenPagesOfAnOpenDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same ten pages rendered straight from the opened document.
void BM_RenderTenPagesOfAnOpenedDocument(benchmark::State &state)
{
    Window window;
    DocumentPageSource &source = window.vc->pageSource();
    const QSize size = window.pixelSize();
    for (auto _ : state) {
        for (int i = 1; i <= kPages; ++i) {
            bool done = false;
            source.render(tenPagePdf(), i % kPages, size, [&](const QImage &) { done = true; });
            waitFor([&] { return done; });
        }
    }
    state.counters["downloads"] = source.downloads();
}
BENCHMARK(BM_RenderTenPagesOfAnOpenedDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
