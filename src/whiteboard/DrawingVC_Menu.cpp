// The canvas's right-click menu.
#include "whiteboard/DrawingVC.h"

#include "app/notices/DJTipHUD.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "whiteboard/model/CanvasRules.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>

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

std::optional<QString> DrawingVC::saveDrawingAsPicture()
{
    DrawingView *view = drawView();
    const int w = view->width();
    // The drawn band, never past the canvas.
    const int h = std::min(int(std::ceil(view->drawedMaxY + 30)), view->height());
    if (w <= 0 || h <= 0)
        return std::nullopt;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view->paintCanvas(painter, QRect(0, 0, w, h));
    }
    consoleLog(QStringLiteral("picMaxRectH：%1").arg(h));

    const QString folder = AppFolders::desktopPath() + QStringLiteral("/TaliroT/");
    if (!QDir().mkpath(folder))
        DJTipHUD::showStatus(
            QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加TaliroTeacher"), window(), 2);
    const QString path
        = folder + CanvasRules::makeLid(CanvasRules::unixNow()) + QStringLiteral(".png");
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        consoleLog(QStringLiteral("保存笔迹失败：") + writer.errorString());
        return std::nullopt;
    }
    // Without a desktop folder the file went to the home folder: the notice
    // names that one. Over the window: over the board alone, the document
    // windows above it would hide it.
    DJTipHUD::showStatus(QStringLiteral("课堂笔迹已保存至") + AppFolders::noticeFolderName(folder)
            + QStringLiteral("文件夹"),
        window(), 3);
    return path;
}
