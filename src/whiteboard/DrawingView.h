#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/CanvasSpatialIndex.h"
#include "whiteboard/DrawingLayer.h"
#include "whiteboard/LidList.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/TextLayer.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_set>

// The operations through which a canvas hands the teacher's drawing to its
// controller; positions in percent of the canvas width.
class DrawingViewDelegate
{
public:
    virtual ~DrawingViewDelegate() = default;
    virtual void queuePenDown(
        const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
        = 0;
    virtual void queuePenDraw(const QString &lid, const QString &cid, float x, float y) = 0;
    virtual void queuePenDone(const QString &lid, const QString &cid, float x, float y) = 0;
    virtual void sendMouseTrack(const QString &cid, ProtoMsg::MouseGraphicEventType event,
        ProtoMsg::MouseTrackType state, float x, float y)
        = 0;
};

// One canvas: its strokes, shapes, texts and pictures in one stack by depth,
// and what received messages do to them.
//
// Drawing is retained: finished objects are painted once into cached tiles
// near what is shown and a change repaints only the tiles it touches; an
// object being drawn is painted live over them. A grid index finds the
// objects of a tile, a hit or a rubber band. Objects keep their geometry in
// percent of the canvas width; a resize only drops the tiles.
//
// Main thread.
class DrawingView : public QWidget
{
    Q_OBJECT
public:
    explicit DrawingView(QWidget *parent = nullptr);
    ~DrawingView() override;

    // Identity.
    QString cid = QStringLiteral("5000");
    QString baseCid = QStringLiteral("5000");
    void updateBaseCid();

    DrawingViewDelegate *delegate = nullptr;

    // Extent and scroll state, in view points.
    double drawedMaxY = 0;
    double drawingOffset = 0;
    QRectF superVisibleRect;
    void raiseDrawedMaxY(double y);

    // The objects, in creation order, by id.
    LidList<DrawingLayer> drawLayerArr;
    LidList<TextLayer> textLayerArr;
    LidList<LocalImgView> localImgArr;
    std::shared_ptr<DrawingLayer> drawingLayer;
    // Every object created, in order (undo walks it), and how much of it is
    // not undone: the first tempAllLayerCount entries.
    QList<std::shared_ptr<CanvasItem>> drawTextLayersArr;
    qsizetype tempAllLayerCount = 0;
    QList<std::shared_ptr<CanvasItem>> tempAllLayerArr() const;

    // Received strokes and shapes.
    void applyPenDown(const ProtoMsg::CanvasPenDown &msg);
    void applyPenDraw(const ProtoMsg::CanvasPenDraw &msg);
    void applyPenDone(const ProtoMsg::CanvasPenDone &msg);
    void applyRectDown(std::shared_ptr<ProtoMsg::CanvasRect> msg);
    void applyRectDone(std::shared_ptr<ProtoMsg::CanvasRect> msg);
    void applyEllipseDown(std::shared_ptr<ProtoMsg::CanvasEllipse> msg);
    void applyEllipseDone(std::shared_ptr<ProtoMsg::CanvasEllipse> msg);
    void applyPenDeleted(const ProtoMsg::CanvasPenDeleted &msg);
    void applyRectDeleted(const ProtoMsg::CanvasRect &msg);
    void applyEllipseDeleted(const ProtoMsg::CanvasEllipse &msg);
    void applyTextDeleted(const ProtoMsg::CanvasTextDeleted &msg);
    void drawStoredPen(const ProtoMsg::CanvasPen &note);
    // Finished texts.
    void drawStoredText(const ProtoMsg::CanvasText &note);
    void applyTextMessage(const ProtoMsg::CanvasTextDone &msg);
    // Batches.
    void applyAmountMoved(const ProtoMsg::CanvasMsgAmountMoved &msg);
    void applyAmountDeleted(const ProtoMsg::CanvasMsgAmountDeleted &msg);
    void applyAmountCopied(const ProtoMsg::CanvasMsgAmountCopyed &msg);

    // Pictures: a new picture at a frame in percent, its image loaded from
    // an http or https address (anything else keeps the placeholder).
    std::shared_ptr<LocalImgView> addPicture(
        const QString &lid, const QString &url, const QRectF &frame, double z);
    void setPictureFrame(LocalImgView &picture, const QRectF &frame);
    void removePictures(const QString &lid);

    // Moves a stroke or shape so its selection frame's corner is at (x, y)
    // percent; false when no layer has the id.
    bool moveLayerTo(const QString &lid, double x, double y);
    // Reshapes a layer being drawn (a shape's size sample).
    void setLayerShapeRect(DrawingLayer &layer, const QRectF &rect);
    void moveTextTo(TextLayer &text, double x, double y);

    // Removes every object; running replays of this canvas stop.
    void clearAllLayers();
    quint64 generation() const { return m_generation; }

    // Points per percent.
    double scale() const { return width() / 100.0; }
    // The selection frame's padding (2 points) in percent.
    double selectionPad() const;

    // Objects whose box touches rect (percent), for hit tests.
    std::vector<CanvasItem *> itemsIn(const QRectF &rect) const;
    qsizetype objectCount() const { return m_index.count() + qsizetype(m_live.size()); }

    // Paints the exposed part (view points) as paintEvent does.
    void paintCanvas(QPainter &painter, const QRect &exposed);
    qsizetype cachedTileCount();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Adds an object to the stack (and to the undo history); a live one is
    // painted over the tiles until finish().
    void registerItem(const std::shared_ptr<CanvasItem> &item, bool live);
    void finish(CanvasItem *item);
    void unregisterItem(CanvasItem *item);
    // Before and after changing an object's geometry.
    QRectF reach(const CanvasItem *item) const; // view points
    void changed(CanvasItem *item, const QRectF &before);
    void invalidate(const QRectF &points);
    void markDirty(const QRectF &points);
    QImage renderTile(int tx, int ty);
    // Tiles are painted for one width; another width drops them.
    void checkTileWidth();

    template<typename M> std::shared_ptr<DrawingLayer> makeShape(int kind, const M &msg);
    template<typename M> void applyShapeDown(const std::shared_ptr<M> &msg, int kind);
    template<typename M> void applyShapeDone(const std::shared_ptr<M> &msg, int kind);
    void drawStroke(const ProtoMsg::CanvasPen &pen, bool asDrawingLayer);
    void removeLayers(const QString &lid);
    void removeTexts(const QString &lid);
    QPointF percentAt(const QPointF &pos) const;

    CanvasSpatialIndex m_index;
    std::unordered_set<CanvasItem *> m_live;
    QCache<quint64, QImage> m_tiles;
    double m_maxMargin = 2; // points
    int m_tileWidth = -1;
    quint64 m_seq = 0;
    quint64 m_generation = 1;
    QRectF m_dirty;
    bool m_updatePosted = false;
    std::shared_ptr<DrawingLayer> m_localStroke;
};
