/*
 * Carries out received window-control messages on a floating window by switching on winType.
 * Camera tiles are placed here through the layout manager; the other kinds are reached through one
 * shared table of functions, which take either the view or its id. A function that answers false,
 * or an empty slot, lets the next kind in the chain be tried, so the kind of document behind an id
 * need not be known beforehand. refreshPlacement() measures the present frame and feeds it back
 * through placeFromWindowControl(), so both must count from the same origin.
 */
#include "media/BaseWindowView.h"

#include "core/Log.h"
#include "media/model/CameraLayoutTile.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/model/WindowPercent.h"

namespace {

// An empty slot answers false just like a function that did not find its window, so a chain of
// calls moves on to the next kind in both cases.
bool call(const BaseWindowHandlers::WidFlag &f, const QString &wid, bool flag)
{
    return f && f(wid, flag);
}

bool call(const BaseWindowHandlers::WidPlace &f, const QString &wid, double x, double y, double w,
    double h)
{
    return f && f(wid, x, y, w, h);
}

bool call(const std::function<bool(BaseWindowView &)> &f, BaseWindowView &view)
{
    return f && f(view);
}

} // namespace

BaseWindowView::BaseWindowView(QWidget *parent)
    : QWidget(parent)
{
}

BaseWindowHandlers &BaseWindowView::handlers()
{
    // Built on the first call, so a kind may register at start-up whatever the order in which
    // static objects are initialised. All windows share this one table.
    static BaseWindowHandlers table;
    return table;
}

QHash<QString, QPointer<BaseWindowView>> &BaseWindowView::windowList()
{
    // The list does not own the windows: an entry turns null when its widget is destroyed, so a
    // found key still needs a null check.
    static QHash<QString, QPointer<BaseWindowView>> list;
    return list;
}

QString BaseWindowView::kindName(BaseWindowViewType type)
{
    switch (type) {
    case BaseWindowViewType::pdf_w:
        return QStringLiteral("pdf_w");
    case BaseWindowViewType::ppt_w:
        return QStringLiteral("ppt_w");
    case BaseWindowViewType::couseware_w:
        return QStringLiteral("couseware_w");
    case BaseWindowViewType::timer_w:
        return QStringLiteral("timer_w");
    case BaseWindowViewType::icon_w:
        return QStringLiteral("icon_w");
    case BaseWindowViewType::media_w:
        return QStringLiteral("media_w");
    case BaseWindowViewType::homework_w:
        return QStringLiteral("homework_w");
    case BaseWindowViewType::general:
        return QStringLiteral("general");
    }
    // Reached only with a value outside the enumerators. Without a default case the compiler can
    // warn when a new kind lacks a name.
    return QString();
}

bool BaseWindowView::measuredFromBoard() const
{
    // Tiles and the timer sit in the classroom view, below its title bar.
    return winType == BaseWindowViewType::icon_w || winType == BaseWindowViewType::timer_w;
}

void BaseWindowView::placeCamera(double x, double y, double w, double h)
{
    // BaseWindowView and CameraLayoutTile are unrelated classes, so this casts sideways through
    // the real object. It succeeds for a class that inherits both, as CameraIconView does, and
    // gives null for other windows.
    auto *tile = dynamic_cast<CameraLayoutTile *>(this);
    auto &layout = LiveRoomVLayoutManager::shared();
    if (!tile || !layout.fullArea)
        return;
    // The size limits are given for a 1280-wide board: on a board 1920 wide s is 1.5, and a minW
    // of 100 becomes 150.
    const double s = layout.fullArea->width() / 1280.0;
    const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().cameraWinow;
    const std::optional<QRectF> frame
        = WindowPercent::toFrame(x, y, w, h, QPointF(layout.cap, layout.topS + 30),
            *layout.fullArea, windowFrame().size(), QSizeF(limits.minW * s, limits.minH * s));
    if (!frame)
        return;
    // The tile leaves the dock only once a frame is known; a placement without one changes neither
    // this flag nor the frame.
    tile->isInDock = false;
    setWindowFrame(*frame);
}

void BaseWindowView::handleWindowControl(bool isScale, const QString &id, int status,
    const QRectF &rect, double w, double h, double x, double y)
{
    BaseWindowHandlers &table = handlers();
    if (status == 1 && winType == BaseWindowViewType::icon_w) {
        auto *tile = dynamic_cast<CameraLayoutTile *>(this);
        // fullArea is tested here as well because placeCamera() returns without a sign, and
        // setCameraDocked() would then run for a tile that was never placed.
        if (!tile || !LiveRoomVLayoutManager::shared().fullArea)
            return;
        placeCamera(x, y, w, h);
        LiveRoomVLayoutManager::shared().setCameraDocked(tile, false);
        return;
    }
    switch (winType) {
    case BaseWindowViewType::icon_w:
        if (table.applyCameraScale)
            table.applyCameraScale(*this, isScale);
        return;
    case BaseWindowViewType::homework_w:
        call(table.scaleHomework, id, isScale);
        return;
    case BaseWindowViewType::media_w:
        if (table.scaleMedia)
            table.scaleMedia(*this, rect, isScale);
        return;
    default:
        break;
    }
    consoleLog(QStringLiteral("缩放窗口类型是") + kindName(winType));
    // The first finder to answer true ends this chain. If lecture says false and PPT true, PDF is
    // not asked, but the web content call below still runs.
    if (!call(table.scaleLecture, id, isScale) && !call(table.scalePpt, id, isScale))
        call(table.scalePdf, id, isScale);
    call(table.scaleWebContent, id, isScale);
}

void BaseWindowView::closeFromWindowControl()
{
    BaseWindowHandlers &table = handlers();
    switch (winType) {
    case BaseWindowViewType::media_w:
        call(table.closeMedia, *this);
        return;
    case BaseWindowViewType::timer_w:
        call(table.closeTimer, *this);
        return;
    default:
        break;
    }
    // Unlike scaling and placing, web content is part of the chain here and is asked only when
    // both other controllers answer false.
    if (!call(table.closePdfController, *this) && !call(table.closeHomeworkController, *this))
        call(table.closeWebContentController, *this);
    consoleLog(QStringLiteral("关闭的窗口类型是") + kindName(winType));
}

void BaseWindowView::placeFromWindowControl(
    const QString &id, double x, double y, double w, double h)
{
    BaseWindowHandlers &table = handlers();
    switch (winType) {
    case BaseWindowViewType::timer_w:
        if (table.placeTimer)
            table.placeTimer(*this, x, y);
        return;
    case BaseWindowViewType::icon_w:
        placeCamera(x, y, w, h);
        return;
    case BaseWindowViewType::media_w:
        if (table.placeMedia)
            table.placeMedia(*this, x, y, w, h);
        return;
    case BaseWindowViewType::homework_w:
        call(table.placeHomework, id, x, y, w, h);
        return;
    default:
        break;
    }
    consoleLog(QStringLiteral("移动的窗口类型是") + kindName(winType));
    if (!call(table.placeLecture, id, x, y, w, h) && !call(table.placePpt, id, x, y, w, h))
        call(table.placePdf, id, x, y, w, h);
    // Runs whatever the chain above answered, as in handleWindowControl().
    call(table.placeWebContent, id, x, y, w, h);
}

void BaseWindowView::refreshPlacement(const QString &id, double w, double h)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea)
        return;
    // The timer is measured like a tile, so a size-only message leaves it
    // where it is.
    const QPointF origin
        = measuredFromBoard() ? QPointF(layout.cap, layout.topS + 30) : QPointF(0, 0);
    // For a camera tile this origin must equal the one in placeCamera(), or a mere size change
    // would shift the tile. windowFrame() is virtual, so a tile supplies its unrounded frame here.
    const std::optional<PercentFrame> p
        = WindowPercent::fromFrame(windowFrame(), origin, layout.fullArea->width());
    if (!p)
        return;
    // Only the position comes from the measured frame; w and h pass on as received and so must
    // already be percentages.
    placeFromWindowControl(id, p->x, p->y, w, h);
}
