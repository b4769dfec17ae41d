// The canvas's right-click menu.
#include "whiteboard/DrawingVC.h"

#include "app/notices/DJTipHUD.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/MainThread.h"
#include "whiteboard/StripPngWriter.h"
#include "whiteboard/model/BatchedReplay.h"
#include "whiteboard/model/CanvasRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

QMenu *DrawingVC::drawingViewRightMouseAction(DrawingView &)
{
    return rightMenu();
}

QMenu *DrawingVC::rightMenu()
{
    if (!m_rightMenu) {
        m_rightMenu = new QMenu(QStringLiteral("画板右键"), this);
        const QString titles[]
            = {QStringLiteral("全选"), QStringLiteral("取消全选"), QStringLiteral("复制"),
                QStringLiteral("粘贴"), QStringLiteral("删除"), QStringLiteral("保存笔迹为图片")};
        int tag = 1000;
        for (const QString &title : titles) {
            QAction *action = m_rightMenu->addAction(title);
            action->setData(tag);
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, [this, tag] { drawingMenuActions(tag); });
            ++tag;
        }
    }
    return m_rightMenu;
}

void DrawingVC::drawingMenuActions(int tag)
{
    DrawingView *view = drawView();
    switch (tag) {
    case 1000:
        selectAllAtOnce();
        break;
    case 1001:
        deselectAll();
        break;
    case 1002:
        view->copySelectedLayers();
        break;
    case 1003:
        view->pasteLayers();
        break;
    case 1004:
        view->deleteSelectedLayers();
        break;
    case 1005:
        saveDrawingAsPicture();
        break;
    default:
        break;
    }
}

void DrawingVC::selectAllAtOnce()
{
    DrawingView *view = drawView();
    view->clearSelection();
    for (const auto &t : view->textLayerArr) {
        if (t->onCanvas())
            view->appendSelected(*t);
    }
    for (const auto &l : view->drawLayerArr) {
        if (l->onCanvas())
            view->appendSelected(*l);
    }
    for (const auto &p : view->localImgArr) {
        if (p->onCanvas())
            view->appendSelected(*p);
    }
}

void DrawingVC::deselectAll()
{
    drawView()->clearSelection();
}

namespace {

QString diskAccessNotice()
{
    return QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加TaliroTeacher");
}

// Room left above and below what is drawn.
constexpr double kBandPad = 30;
// A canvas with nothing drawn saves its top as a board just opened counts
// as drawn: down to 200 points, with the room below.
constexpr int kEmptyBandHeight = int(DrawingView::kInitialDrawedMaxY + kBandPad);

// One save at a time, beside the painting of tiles: those wait on the
// global pool and must not queue behind a tall picture.
QThreadPool &savePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        // A save under way when the program ends still gets its file.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, p,
            [p] { p->waitForDone(); });
        return p;
    }();
    return *pool;
}

// Paints the copies into a picture of the band and writes it as a PNG; the
// error, empty when written. The picture of a whole board is some 400 MB:
// made and handed back in one piece, its memory kept the process's map of
// memory busy long enough to stall the main thread. It is painted and written
// a strip of rows at a time instead.
QString paintAndWrite(std::vector<std::shared_ptr<CanvasItem>> copies, const QRect &band,
    double scale, const QString &path)
{
    constexpr int kStripRows = 256;
    QImage strip(
        band.width(), std::min(kStripRows, band.height()), QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull())
        return QStringLiteral("no memory for a picture of %1 × %2")
            .arg(band.width())
            .arg(band.height());
    // Where each copy reaches, in view points, as the canvas's tiles count it.
    std::vector<QRectF> reach;
    reach.reserve(copies.size());
    for (const auto &copy : copies) {
        const QRectF b = copy->bounds();
        const double m = copy->marginPoints();
        reach.push_back(
            QRectF(b.topLeft() * scale, b.size() * scale).normalized().adjusted(-m, -m, m, m));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().isEmpty() ? QStringLiteral("unknown error") : file.errorString();
    StripPngWriter png(file, band.width(), band.height());
    std::vector<std::shared_ptr<CanvasItem>> inStrip;
    for (int top = 0; top < band.height(); top += strip.height()) {
        const int rows = std::min(strip.height(), band.height() - top);
        const QRectF area(band.left(), band.top() + top, band.width(), rows);
        inStrip.clear();
        for (size_t i = 0; i < copies.size(); ++i) {
            if (reach[i].intersects(area))
                inStrip.push_back(copies[i]);
        }
        strip.fill(Qt::transparent);
        if (!inStrip.empty()) {
            QPainter painter(&strip);
            painter.translate(-area.topLeft());
            DrawingView::paintCopies(painter, inStrip, scale);
        }
        if (!png.addRows(strip, rows))
            break;
    }
    inStrip.clear();
    copies.clear();
    if (!png.finish()) {
        file.cancelWriting();
        return png.errorString();
    }
    if (!file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("unknown error") : file.errorString();
    return QString();
}

} // namespace

QRect DrawingVC::drawnBand(const QRectF &drawn, QSize canvas)
{
    const int w = canvas.width();
    const int h = canvas.height();
    const int top = std::max(0, int(std::floor(drawn.top() - kBandPad)));
    const int bottom = std::min(h, int(std::ceil(drawn.bottom() + kBandPad)));
    if (drawn.isNull() || bottom <= top)
        return QRect(0, 0, w, std::min(kEmptyBandHeight, h));
    return QRect(0, top, w, bottom - top);
}

void DrawingVC::saveDrawingAsPicture(std::function<void(std::optional<QString>)> done)
{
    DrawingView *view = drawView();
    const QSize canvas = view->size();
    if (canvas.isEmpty()) {
        if (done)
            done(std::nullopt);
        return;
    }
    const QString folder = AppFolders::desktopPath() + QStringLiteral("/TaliroT/");
    const bool folderMade = QDir().mkpath(folder);
    if (!folderMade)
        DJTipHUD::showStatus(diskAccessNotice(), window(), 2);
    const QString path
        = folder + CanvasRules::makeLid(CanvasRules::unixNow()) + QStringLiteral(".png");

    // The objects are copied in turns that each end within a frame, so a
    // board of any length keeps the classroom running; the picture is
    // painted and written away from the main thread.
    struct Save
    {
        std::vector<std::shared_ptr<CanvasItem>> items;
        std::vector<std::shared_ptr<CanvasItem>> copies;
        QRectF drawn; // view points
    };
    auto save = std::make_shared<Save>();
    save->items = view->itemsOnCanvas();
    save->copies.reserve(save->items.size());
    QPointer<DrawingView> target = view;
    BatchedReplay::start(
        *m_clock, qsizetype(save->items.size()), 100,
        [save, target](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                const CanvasItem &item = *save->items[size_t(i)];
                save->copies.push_back(DrawingView::paintingCopy(item));
                if (target)
                    save->drawn = save->drawn.united(target->reach(&item));
            }
        },
        nullptr,
        [this, save, canvas, folder, path, folderMade, done, scale = view->scale()] {
            save->items.clear();
            const QRect band = drawnBand(save->drawn, canvas);
            consoleLog(QStringLiteral("picMaxRectH：%1").arg(band.height()));
            QPointer<DrawingVC> self(this);
            savePool().start([self, copies = std::move(save->copies), band, scale, path, folder,
                                 folderMade, done]() mutable {
                const QString error = paintAndWrite(std::move(copies), band, scale, path);
                runOnMainThread([self, error, folder, path, folderMade, done] {
                    if (self)
                        self->pictureSaved(error, folder, path, folderMade, done);
                });
            });
        });
}

void DrawingVC::pictureSaved(const QString &error, const QString &folder, const QString &path,
    bool folderMade, const std::function<void(std::optional<QString>)> &done)
{
    if (!error.isEmpty()) {
        consoleLog(QStringLiteral("保存笔迹失败：") + error);
        // Without its folder the file could not be written: the notice that
        // says why stays.
        DJTipHUD::showStatus(
            folderMade ? QStringLiteral("保存失败") : diskAccessNotice(), window(), 2);
        if (done)
            done(std::nullopt);
        return;
    }
    // Without a desktop folder the file went to the home folder: the notice
    // names that one. Over the window: over the board alone, the document
    // windows above it would hide it.
    DJTipHUD::showStatus(QStringLiteral("课堂笔迹已保存至") + AppFolders::noticeFolderName(folder)
            + QStringLiteral("文件夹"),
        window(), 3);
    if (done)
        done(path);
}
