#pragma once

#include "media/model/BaseWindowViewType.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class BaseWindowView;

// How the window kinds take part in the base's window-control operations.
// Each kind registers what it does at start-up; the base includes none of
// their headers and keeps its lookup order (lecture, then PPT, then PDF, then
// web content). A slot left empty does nothing; a finder answers whether it
// found its window.
//
// Main thread.
struct BaseWindowHandlers
{
    using WidFlag = std::function<bool(const QString &wid, bool flag)>;
    using WidPlace
        = std::function<bool(const QString &wid, double x, double y, double w, double h)>;

    // Maximise (true) or restore (false) by window id.
    WidFlag scaleLecture, scalePpt, scalePdf, scaleWebContent, scaleHomework;
    // Placement by window id, in percent of the board's width.
    WidPlace placeLecture, placePpt, placePdf, placeWebContent, placeHomework;
    // Kinds that act on the view itself.
    std::function<void(BaseWindowView &, bool flag)> applyCameraScale;
    std::function<bool(BaseWindowView &, const QRectF &rect, bool flag)> scaleMedia;
    std::function<bool(BaseWindowView &, double x, double y, double w, double h)> placeMedia;
    std::function<bool(BaseWindowView &, double x, double y)> placeTimer;
    // A received close, before the view leaves its parent.
    std::function<bool(BaseWindowView &)> closeMedia, closeTimer;
    // Other kinds: the view's controller, tried in this order.
    std::function<bool(BaseWindowView &)> closePdfController, closeHomeworkController,
        closeWebContentController;
};

// The base of every floating classroom window: its identity (the window id,
// equal to its content's canvas id) and its kind, and its obedience to
// received window-control messages. Positions come as percentages of the
// board's width, vertical values included; camera tiles and the countdown
// timer sit in the classroom view and measure from the board's origin there
// (cap, topS + 30), the other windows from their base view's origin.
//
// Main thread.
class BaseWindowView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWindowView(QWidget *parent = nullptr);

    bool isMoving = false; // between mouse-down and mouse-up on a camera tile
    QString wid;
    BaseWindowViewType winType = BaseWindowViewType::general;

    static BaseWindowHandlers &handlers();
    // The open classroom's floating windows by window id. A closed window
    // keeps its entry, so opening it again finds it; leaving the classroom
    // empties the list.
    static QHash<QString, QPointer<BaseWindowView>> &windowList();

    // status: 1 normal, 2 maximised, 3 minimised; rect is the media player's
    // frame; w, h, x, y the message's percentages (a camera tile in state
    // normal only).
    void handleWindowControl(bool isScale, const QString &wid, int status, const QRectF &rect,
        double w, double h, double x, double y);
    // Before the caller removes the view on a received close.
    void closeFromWindowControl();
    void placeFromWindowControl(const QString &wid, double x, double y, double w, double h);
    // Keeps the position, takes the new size.
    void refreshPlacement(const QString &wid, double w, double h);

    // The frame in the parent, in points before rounding.
    virtual QRectF windowFrame() const { return QRectF(geometry()); }
    virtual void setWindowFrame(const QRectF &frame) { setGeometry(frame.toRect()); }

    static QString kindName(BaseWindowViewType type);

private:
    bool measuredFromBoard() const;
    void placeCamera(double x, double y, double w, double h);
};
