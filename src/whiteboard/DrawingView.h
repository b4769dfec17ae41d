#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/CanvasSpatialIndex.h"
#include "whiteboard/DrawType.h"
#include "whiteboard/DrawingLayer.h"
#include "whiteboard/LidList.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/TextLayer.h"
#include "whiteboard/model/NoteKind.h"

#include "app/helpers/ClipboardPicture.h"
#include "app/helpers/PictureDecoder.h"
#include "core/ClassTool.h"
#include "core/CornerType.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

class CanvasMessageSink;
class DrawingView;
class QElapsedTimer;
class QMenu;

// What the system clipboard held of a picture when a paste was asked: its
// PNG, its bytes in another format, or (copied in this program) the picture.
// A clipboard picture decoded, with its PNG; a null image when unreadable.
struct DecodedPaste
{
    QImage image;
    QByteArray png;
    // What the service gets: png, or the picture shown as every loader
    // takes it back (a PNG, or a JPEG when that would be too heavy).
    QByteArray uploadPng;
    // What loads back from uploadPng when it is not image (a JPEG, fewer
    // pixels); null when it is.
    QImage uploaded;
};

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
    virtual void sendRectDown(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight)
        = 0;
    virtual void queueRectDraw(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight, float w, float h)
        = 0;
    virtual void sendRectDone(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight, float w, float h)
        = 0;
    virtual void sendEllipseDown(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight)
        = 0;
    virtual void queueEllipseDraw(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight, float w, float h)
        = 0;
    virtual void sendEllipseDone(const QString &lid, const QString &cid, quint32 color,
        quint32 fillColor, float x, float y, float weight, float w, float h)
        = 0;
    virtual void sendTextAdded(
        const QString &lid, const QString &cid, quint32 color, float x, float y, float weight)
        = 0;
    // point: the text field's top-right corner, in percent.
    virtual void sendTextChanged(
        const QString &content, const QString &lid, const QString &cid, QPointF point)
        = 0;
    virtual void sendTextDone(const QString &content, const QString &lid, const QString &cid,
        float x, float y, float weight, double z, quint32 color)
        = 0;
    // A placed or resized picture; update: its note is stored already.
    virtual void sendImage(const QString &lid, const QString &cid, const QString &url, float x,
        float y, float w, float h, bool update)
        = 0;
    virtual void sendTextDeleted(const QString &lid, const QString &cid) = 0;
    // Objects leave the canvas: what still waits for them is not sent.
    virtual void dropQueuedMessages(const QStringList &) { }
    // Where the messages a canvas writes at once go (the classroom socket).
    virtual CanvasMessageSink &messageSink() = 0;
    // The canvas's right-click menu; none: no menu.
    virtual QMenu *drawingViewRightMouseAction(DrawingView &) { return nullptr; }
};

// One canvas: its strokes, shapes, texts and pictures in one stack by depth,
// and what received messages do to them.
//
// Drawing is retained: finished objects are painted once into cached tiles
// near what is shown and a change repaints only the tiles it touches; the
// pictures on top of a tile and an object being drawn are painted over it
// at each paint. A grid index finds the objects of a tile, a hit or a
// rubber band. Objects keep their geometry in percent of the canvas width; a
// resize only drops the tiles.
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
    // Whose decoding thread reads the pictures put on this canvas.
    PictureDecoder::Reader pictureReader = PictureDecoder::Reader::board;
    // What the teacher calls a page of this canvas, by its id ("第2页" in
    // the homework window), naming what was dropped for a page left; none:
    // unnamed.
    std::function<QString(const QString &cid)> pageNameOf;
    // The main board's screenshot (Ctrl+S); set by the classroom.
    std::function<void()> snipDelegate;

    // The tool and the gesture under way.
    DrawType typeTemp = DrawType::drawing;
    QPointF areaStartPoint; // percent
    QPointF areaTempLastPoint;
    QPointF areaEndPoint;
    bool isAreaSelected = false;
    bool isShift = false; // Shift alone: shapes keep square
    bool isOption = false; // Alt alone: Alt+1...4 pick tools
    // The stroke or shape the teacher draws now.
    std::shared_ptr<DrawingLayer> gestureLayer;
    // The rubber band, in view points; made on first use.
    QWidget *drawingdrawingAreaView();
    QRectF bandRect; // percent
    // The rubber band's selection, 0.1 s after the last call.
    void scheduleBandSelection() { m_bandTimer.start(); }

    // Extent and scroll state, in view points.
    // A new or cleared canvas counts as drawn down to here.
    static constexpr double kInitialDrawedMaxY = 200;
    double drawedMaxY = kInitialDrawedMaxY;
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
    // Room for more strokes, before a long list is drawn.
    void reserveStrokes(qsizetype more);

    // The selection.
    QList<std::shared_ptr<DrawingLayer>> areaLayerArr;
    QList<std::shared_ptr<TextLayer>> areaTextLayerArr;
    void selectAtPoint(QPointF p); // percent
    void dealWithSelectLayer(); // with bandRect
    void selectAll();
    // Marks strokes, texts and pictures batch after batch, 0.1 s apart.
    void selectStrokesInBatches(int count, QList<std::shared_ptr<DrawingLayer>> strokes);
    void selectTextsInBatches(int count, QList<std::shared_ptr<TextLayer>> texts);
    void selectPicturesInBatches(int count, QList<std::shared_ptr<LocalImgView>> pictures);
    void selectBatch(const QList<std::shared_ptr<CanvasItem>> &batch);
    void deleteSelectedLayers();
    bool isLayerSelected(const CanvasItem &item) const;
    void setItemSelected(CanvasItem &item, bool selected);
    // Marks an object and lists it once.
    void appendSelected(CanvasItem &item);
    void clearSelection();
    QList<std::shared_ptr<LocalImgView>> selectedPictures() const;
    // Undo and redo over the history.
    void undoLastLayer();
    void redoNextLayer();

    // Whole objects as messages.
    void commitRect(DrawingLayer &layer);
    void commitEllipse(DrawingLayer &layer);
    void sendSelectionMoved();
    void removeLayersById(const std::shared_ptr<CanvasItem> &item);
    void sendObjectDeleted(CanvasItem &item);
    void resendLayer(const std::shared_ptr<CanvasItem> &item);
    void resendPenDown(const DrawingLayer &layer);
    void resendPenDraw(const DrawingLayer &layer);
    void resendPenDone(const DrawingLayer &layer);
    // Moves the selected objects by a delta in percent.
    void moveSelectionBy(QPointF delta);

    // Copy and paste (the paste buffer is the process's).
    void copySelectedLayers();
    // A picture on the system clipboard is decoded away from the main thread
    // and placed once it is, unless the canvas was cleared meanwhile; a paste
    // asked before then follows it.
    void pasteLayers();
    // Uploads a pasted PNG; done gets the picture's address, or nothing.
    using PictureUploader = std::function<void(
        const QByteArray &png, QObject *context, std::function<void(std::optional<QString>)> done)>;
    PictureUploader pictureUploader; // the upload service when empty
    static PictureUploader defaultPictureUploader();
    void announcePastedPicture(const std::shared_ptr<LocalImgView> &picture, const QByteArray &png);
    // A picture's upload began, and its answer: the address, or none when it
    // failed. The paste buffer's copies of it follow, so a paste of it
    // meanwhile is refused with the reason and pastes it once uploaded.
    static void pictureUploadStarted(LocalImgView &picture);
    static void pictureUploadAnswered(LocalImgView &picture, const std::optional<QString> &url);
    // An uploaded picture filed with this page's notes as the canvas keeps
    // it (its units, its page), so the page's next repaint draws it again;
    // the note filed.
    std::shared_ptr<ProtoMsg::CanvasImage> rememberPicture(const LocalImgView &picture);

    // A finished text of the teacher's, put on the canvas (not sent).
    std::shared_ptr<TextLayer> addCommittedText(const QString &content, const QString &lid,
        quint32 color, double weight, QPointF origin, double z);
    // Chooses a tool for the classroom's tool bar ("LeftToolShotCut").
    static void toolShortcut(ClassToolShorCutType type);

    // Received texts being typed, lasers and pointers.
    void applyTextAdded(const ProtoMsg::CanvasTextAdded &msg);
    void applyTextEditing(const ProtoMsg::CanvasTextChanged &msg);
    void applyLaser(const QString &uid, const QString &cid, float x, float y);
    void applyMouseTrack(const ProtoMsg::CanvasMouseTrack &msg);

    // Resizing a picture by a corner handle.
    std::shared_ptr<LocalImgView> pictureHandleAt(QPointF p, CornerType *corner) const;
    std::shared_ptr<LocalImgView> scalingPicture;
    CornerType corner = CornerType::leftUp;
    // Resizes by a drag of (dx, dy) points; never below 20 points wide.
    static constexpr double kMinPicturePoints = 20;
    void resizePicture(LocalImgView &picture, CornerType corner, double dx, double dy);
    void finishPictureResize();
    // The reload button of the picture on top under p (points), if any; its
    // press fetches the picture's address again, with any tool.
    std::shared_ptr<LocalImgView> reloadButtonAt(QPointF p) const;
    void reloadPicture(const std::shared_ptr<LocalImgView> &picture);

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

    // A picture's image is kept at most this many pixels on a side.
    static constexpr int kMaxPictureSide = PictureDecoder::kMaxSentSide;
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
    // Clears for good: what showed is gone (the classroom left), so a
    // picture still read or uploaded for it lands nowhere.
    void leavePage();
    quint64 generation() const { return m_generation; }
    // What a picture read away from the main thread was asked for: the same
    // page (a homework or document page takes its new id before its picture
    // comes), not left since. A repaint of the same page (a resize, an
    // answer reloading it, a rejoin's replay) is no page turn: the picture
    // still lands.
    struct Showing
    {
        quint64 generation = 0;
        quint64 pages = 0;
        QString cid;
    };
    Showing showing() const { return {m_generation, m_pagesLeft, cid}; }
    bool stillShowing(const Showing &then) const
    {
        return then.pages == m_pagesLeft && then.cid == cid;
    }
    // A picture of this page still uploading when a repaint cleared the
    // canvas (the repaint drew what the room had, which it is not yet) goes
    // back on it. False when it is off the canvas for another reason (undone,
    // deleted, the page left); placed: the canvas as it was placed.
    bool keepThroughRepaint(const std::shared_ptr<LocalImgView> &picture, const Showing &placed);
    // Takes a picture off the canvas, where it still is.
    void takeOff(const std::shared_ptr<LocalImgView> &picture);
    // Scrolls the canvas's scroll area, where it has one, so that a picture
    // just placed below what shows is seen.
    void bringIntoView(const LocalImgView &picture);
    // Whether any of a picture shows in its window: a document or another
    // window over the board can hide all of it. True while the window
    // itself is not on screen.
    bool showsOnScreen(const LocalImgView &picture) const;
    // A picture chosen for a page turned since: dropped, and the teacher
    // told. False when the page is the same.
    bool droppedForTurnedPage(const Showing &then);

    // Points per percent.
    double scale() const { return width() / 100.0; }
    // The selection frame's padding (2 points) in percent.
    double selectionPad() const;

    // The objects on the canvas (finished or being drawn), in creation order.
    std::vector<std::shared_ptr<CanvasItem>> itemsOnCanvas() const;
    // A detached copy of an object as it shows, keeping its place in the
    // stack, unmarked unless its selection marks are asked for (a tile of
    // what shows); painted anywhere, on any thread, whatever becomes of the
    // object.
    static std::shared_ptr<CanvasItem> paintingCopy(
        const CanvasItem &item, bool selectionMarks = false);
    // Paints copies in stack order (sorted here), as the canvas shows them.
    static void paintCopies(
        QPainter &painter, std::vector<std::shared_ptr<CanvasItem>> &copies, double scale);

    // Objects whose box touches rect (percent), for hit tests.
    std::vector<CanvasItem *> itemsIn(const QRectF &rect) const;
    qsizetype objectCount() const { return m_index.count() + qsizetype(m_live.size()); }

    // Paints the exposed part (view points) as paintEvent does.
    void paintCanvas(QPainter &painter, const QRect &exposed);
    qsizetype cachedTileCount();
    // What shows of the canvas, in view points (on a canvas not shown yet:
    // what it would show).
    QRect shownArea() const;
    // A long fill (a replay of stored notes) is under way while a token
    // lives: the objects drawFill() adds are not painted into the cached
    // tiles batch after batch, the tiles they touch keep showing what they
    // showed. Once the last token of the fill goes, each tile of what shows
    // is painted once, away from the main thread, so the first paint after
    // a long replay finds it done; the others touched are dropped. A token
    // outliving a clear of the canvas does nothing.
    std::shared_ptr<void> fillingToken();
    // Runs draw, whose objects belong to the fill under way; objects added
    // otherwise meanwhile (a stroke finished) go into the tiles at once.
    void drawFill(const std::function<void()> &draw);
    // A fill is under way or tiles of what shows are being painted.
    bool isPreparingTiles() const { return m_filling > 0 || !m_pendingTiles.isEmpty(); }
    // How often a cached tile's image was painted, whole or with an object
    // added on top.
    qsizetype tilePaintCount() const { return m_tilePaints; }

    // The canvas's bookkeeping, shared with the tools: adds an object to the
    // stack (and to the undo history), a live one painted over the tiles
    // until finish(); changed() after a geometry change with the reach
    // before it.
    void registerItem(const std::shared_ptr<CanvasItem> &item, bool live, bool inHistory = true);
    // Lists an object on the canvas in the undo history, everything in it done.
    void appendToHistory(const std::shared_ptr<CanvasItem> &item);
    void finish(CanvasItem *item);
    void changed(CanvasItem *item, const QRectF &before);
    QRectF reach(const CanvasItem *item) const; // view points
    // Puts an undone object back on the canvas, or takes one off.
    void showAgain(CanvasItem *item);
    void unregisterItem(CanvasItem *item);
    QPointF percentAt(const QPointF &pos) const;
    // The notes store's kind of a stroke or shape.
    static NoteKind noteKindOf(const DrawingLayer &layer);
    static ProtoMsg::TrailPenMsgType trailTypeOf(const DrawingLayer &layer);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    // A paste asked: what the clipboard held of a picture then, and the
    // canvas it was asked of.
    struct WaitingPaste
    {
        ClipboardSource source;
        Showing asked;
        quint64 bufferFills = 0; // copies made before it was asked
    };
    void nextPaste();
    static bool isLastPastedPicture(const QByteArray &png);
    void tellUnreadablePaste();
    void clipboardDecoded(
        const DecodedPaste &decoded, const Showing &asked, quint64 bufferFillsThen);
    // fillBuffer: no copy was made since the paste was asked.
    void pasteClipboardPicture(const DecodedPaste &decoded, bool fillBuffer);
    void pasteBuffer();
    void addCopiedLayer(
        ProtoMsg::CanvasMsgAmountCopyed &batch, const DrawingLayer &u, const QString &id);
    void announcePicture(LocalImgView &picture);
    // Shows the placeholder and fetches the picture's address afresh.
    void loadPictureImage(const std::shared_ptr<LocalImgView> &picture);
    void sweepEmptyTexts(const QString &finishing);
    // A cached tile: its image up to the object on top of it, and the
    // pictures above that, in stack order, painted over it when shown. A
    // history's pictures come before the strokes under them: those go into
    // the image instead of dropping the tile, and a picture's image arriving
    // drops nothing.
    struct Tile
    {
        QImage image;
        double topZ = -std::numeric_limits<double>::infinity();
        quint64 topSeq = 0;
        std::vector<CanvasItem *> over;
        // Objects a fill added are missing from it: painted again after.
        bool stale = false;
    };
    // A tile of what shows being painted away from the main thread; stale
    // once an object under it changed meanwhile.
    struct PendingTile
    {
        bool stale = false;
    };
    void endFilling(quint64 generation);
    // Paints the missing and stale tiles of what shows on the pool; each
    // takes its place when done unless the canvas changed under it.
    void prepareShownTilesAway();
    void handTilesToPool(const QElapsedTimer &turn);
    void tilePrepared(quint64 key, quint64 generation, int width, const std::shared_ptr<Tile> &tile,
        const std::vector<CanvasItem *> &over);
    void invalidate(const QRectF &points);
    // A finished object now on the canvas: painted into the cached tiles it
    // touches where it lies on top of their image (a picture is laid over
    // it), which drops the others.
    void addToTiles(CanvasItem *item);
    void addToTiles(CanvasItem *item, const QRectF &reach);
    // An object off the tiles it was in: lifted off where it lay over
    // their image, the others dropped.
    void takeFromTiles(CanvasItem *item, const QRectF &reach);
    // Each cached tile under reach, by its key and column and row; the
    // reach is then marked for painting.
    void forCachedTiles(
        const QRectF &reach, const std::function<void(quint64, Tile &, int, int)> &visit);
    void paintOver(
        QPainter &painter, const std::vector<CanvasItem *> &items, const QRect &part) const;
    void markDirty(const QRectF &points);
    Tile renderTile(int tx, int ty);
    std::vector<CanvasItem *> tileItems(int tx, int ty) const;
    static Tile paintTile(
        int tx, int ty, const std::vector<CanvasItem *> &items, double scale, qreal dpr);
    void renderMissingTiles(const QRect &tiles);
    QRect tilesOf(const QRectF &points) const;
    // The tiles the shown area covers (empty when nothing shows).
    QRect shownTiles() const;
    // Tiles are painted for one width; another width drops them.
    void checkTileWidth();

    template<typename M> std::shared_ptr<DrawingLayer> makeShape(int kind, const M &msg);
    template<typename M> void applyShapeDown(const std::shared_ptr<M> &msg, int kind);
    template<typename M> void applyShapeDone(const std::shared_ptr<M> &msg, int kind);
    void drawStroke(const ProtoMsg::CanvasPen &pen, bool asDrawingLayer);
    void removeLayers(const QString &lid);
    void removeTexts(const QString &lid);
    template<typename T> void selectInBatches(int count, QList<std::shared_ptr<T>> items);
    // Objects on the canvas whose hit area holds p, or meets r (percent), in
    // creation order.
    std::vector<CanvasItem *> hitsAt(QPointF p) const;
    std::vector<CanvasItem *> hitsIn(const QRectF &r) const;
    std::vector<CanvasItem *> candidates(const QRectF &r) const;
    bool isItemMarked(const CanvasItem &item) const;

    CanvasSpatialIndex m_index;
    std::unordered_set<CanvasItem *> m_live;
    QCache<quint64, Tile> m_tiles;
    int m_filling = 0;
    quint64 m_pagesLeft = 0;
    bool m_fillDrawing = false;
    qsizetype m_tilePaints = 0;
    QHash<quint64, PendingTile> m_pendingTiles;
    std::deque<quint64> m_tileQueue; // pending, not handed to the pool yet
    bool m_tileTurnPosted = false;
    double m_maxMargin = 2; // points
    int m_tileWidth = -1;
    quint64 m_seq = 0;
    quint64 m_generation = 1;
    QRectF m_dirty;
    bool m_updatePosted = false;
    std::deque<WaitingPaste> m_pastes;
    bool m_pasteDecoding = false;
    QPointer<QWidget> m_band;
    QTimer m_bandTimer;
    QPointF m_lastDragPoint; // points
    bool m_pressOnReload = false; // the rest of that press is the button's
    bool m_pressBeforeLayoutMoved = false; // the rest of that press is nobody's
};
