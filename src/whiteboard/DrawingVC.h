#pragma once

#include "signalling/ZelRoomSocketDelegate.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/model/CanvasClock.h"
#include "whiteboard/model/CanvasOutgoingQueue.h"
#include "whiteboard/model/NoteKind.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The controller of one canvas (the main board, a document page, a
// homework page): it builds the canvas's views, keeps its canvas id, keeps
// the vertical scroll in step with the other participants, sends the
// teacher's drawing through its queue, applies the canvas messages the
// router hands it and repaints a canvas from the notes store in batches.
//
// Received messages are copied once and checked (CanvasSanitizer); a message
// for another page of the document than the one shown is only filed in the
// notes store under its own canvas id. Every deferred call (the tick, the
// pen-done flush, the scroll message, the rescale, replay batches) dies with
// the controller.
//
// Main thread.
class PptWebView;

// The PPT window, which hears what its slide player posts to "sendMessage".
class WebviewStepJSDelegate
{
public:
    virtual ~WebviewStepJSDelegate() = default;
    virtual void handleStepMessage(const QVariantMap &body) = 0;
};

class DrawingVC : public QWidget, public ZelRoomSocketDelegate, public DrawingViewDelegate
{
    Q_OBJECT
public:
    enum class DocumentType { pdf = 0, ppt = 1, lecture = 2 };

    // sink: where messages go (the classroom socket by default).
    explicit DrawingVC(QWidget *parent = nullptr, CanvasMessageSink *sink = nullptr);
    ~DrawingVC() override;

    int maxCount = 50;
    DocumentType documentType = DocumentType::pdf;
    QString drawCid = QStringLiteral("5000");

    QScrollArea *scrollView();
    DrawingView *drawView();
    QLabel *imageView();
    bool hasImageView() const { return m_imageView; }
    QWidget *scrollBaseV();
    CanvasOutgoingQueue &queue() { return *m_queue; }

    // A PPT page: the slide player's web view under the transparent canvas.
    // Its "sendMessage" script messages go to pptJSDelegate. Made on first
    // use; once discarded it is not made again.
    PptWebView *pptView();
    void discardPptView();
    bool webHasRequest = false; // set by the PPT window once it loaded its page
    bool webViewReady = false; // a page of the slide view finished loading
    QPointer<QObject> pptJSDelegate; // a WebviewStepJSDelegate, held weakly
    // What the slide page posted under "sendMessage": an object goes to
    // pptJSDelegate, anything else is dropped.
    void handleSlideScriptMessage(const QVariant &body);
    // One animation step of the slide player forward or back.
    void clickSlideNext();
    void clickSlidePrevious();
    bool isMainBoard() const;

    // Puts the canvas id on the canvas and builds the views for the kind;
    // again after each page change.
    void setupCanvas();
    void scheduleLayerRescale();
    // A document page's height per unit of width: the page image is that
    // high at the canvas's width and the canvas scrolls when it is taller
    // than the view. None: the page fills the view.
    void setPageAspect(std::optional<double> heightPerWidth);
    std::optional<double> pageAspect() const { return m_pageAspect; }
    // The width a document page is shown at: the canvas's, less the scroll
    // bar's strip when the page is taller than the view and the canvas
    // keeps the bar beside the page.
    int pageWidth();
    bool pageBesideScrollBar = false;
    // A slide deck's proportion (height per unit of width): the slide view
    // and the canvas over it keep it, centred in the canvas's area, so that
    // what is drawn stays on its slide point whatever the window's shape.
    // None: both fill the area.
    void setSlideAspect(std::optional<double> heightPerWidth);
    std::optional<double> slideAspect() const { return m_slideAspect; }
    // A homework page sizes its canvas itself: the content's height in
    // points (none: as tall as the page picture or the view, whichever is
    // taller).
    void setContentHeight(std::optional<double> height);
    std::optional<double> contentHeight() const { return m_contentHeight; }
    // A lecture page under the canvas: each scroll of the teacher's or the
    // room's is told to scrollInLectureVcDelegate (offset, scroll base
    // height, visible height).
    std::function<void(double, double, double)> scrollInLectureVcDelegate;
    void notifyLectureScroll();

    // Scrolling.
    void scrollViewDidScroll();
    void sendScrollMsg();
    void applyCanvasScroll(const ProtoMsg::CanvasScroll *msg);
    // The main board's page notice for a visible top y.
    static QString pageTipText(double top, double viewHeight);

    // Handlers of the controller itself.
    void applyTextMoved(const ProtoMsg::CanvasTextMoved &msg);
    void applyTextFinished(const ProtoMsg::CanvasTextDone &msg);
    void hideRemoteLaser(const ProtoMsg::CanvasLaserEnd &msg);
    void applyImageMessage(std::shared_ptr<ProtoMsg::CanvasImage> msg);
    void applyImageDeleted(const ProtoMsg::CanvasImage &msg);

    // Repainting from the notes store: the first batch now, the rest every
    // 0.1 s; a run stops when the canvas is cleared or shows another page.
    void replayPensInBatches(int count, std::vector<std::shared_ptr<ProtoMsg::CanvasPen>> list);
    void replayTextsInBatches(int count, std::vector<std::shared_ptr<ProtoMsg::CanvasText>> list);
    void replayRectsInBatches(int count, std::vector<std::shared_ptr<ProtoMsg::CanvasRect>> list);
    void replayEllipsesInBatches(
        int count, std::vector<std::shared_ptr<ProtoMsg::CanvasEllipse>> list);
    void replayImagesInBatches(int count, std::vector<std::shared_ptr<ProtoMsg::CanvasImage>> list);
    void drawPenNotes(const std::vector<std::shared_ptr<ProtoMsg::CanvasPen>> &list);
    void drawTextNotes(const std::vector<std::shared_ptr<ProtoMsg::CanvasText>> &list);
    void drawRectNotes(const std::vector<std::shared_ptr<ProtoMsg::CanvasRect>> &list);
    void drawEllipseNotes(const std::vector<std::shared_ptr<ProtoMsg::CanvasEllipse>> &list);
    void drawImageNotes(const std::vector<std::shared_ptr<ProtoMsg::CanvasImage>> &list);
    // The store's notes of one kind for [documentKey][drawCid], replayed as
    // above (pictures 10 a batch); a note deleted from the store while the
    // replay runs is not drawn.
    void replayStoredNotes(NoteKind kind, const QString &documentKey);
    // Every kind stored for [documentKey][drawCid].
    void paintAllNotes(const QString &documentKey);

    // ZelRoomSocketDelegate: the canvas messages.
    void receivePenDownMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDown *) override;
    void receivePenDrawMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDraw *) override;
    void receivePenDoneMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDone *) override;
    void receivePenDeleteMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenDeleted *) override;
    void receivePenMoveMsg(ZelRoomSocket &, const ProtoMsg::CanvasPenMoved *) override;
    void receiveRectDown(ZelRoomSocket &, const ProtoMsg::CanvasRect *) override;
    void receiveRectDraw(ZelRoomSocket &, const ProtoMsg::CanvasRect *) override;
    void receiveRectDone(ZelRoomSocket &, const ProtoMsg::CanvasRect *) override;
    void receiveRectDelete(ZelRoomSocket &, const ProtoMsg::CanvasRect *) override;
    void receiveRectMove(ZelRoomSocket &, const ProtoMsg::CanvasRect *) override;
    void receiveEllipseDown(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) override;
    void receiveEllipseDraw(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) override;
    void receiveEllipseDone(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) override;
    void receiveEllipseDelete(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) override;
    void receiveEllipseMove(ZelRoomSocket &, const ProtoMsg::CanvasEllipse *) override;
    void receiveAddTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextAdded *) override;
    void receiveEditingTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextChanged *) override;
    void receiveFinishEditTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextDone *) override;
    void receiveDeleteTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextDeleted *) override;
    void receiveMoveTextMsg(ZelRoomSocket &, const ProtoMsg::CanvasTextMoved *) override;
    void receiveImageAdd(ZelRoomSocket &, const ProtoMsg::CanvasImage *) override;
    void receiveImageResize(ZelRoomSocket &, const ProtoMsg::CanvasImage *) override;
    void receiveImageDelete(ZelRoomSocket &, const ProtoMsg::CanvasImage *) override;
    void receiveImageMove(ZelRoomSocket &, const ProtoMsg::CanvasImage *) override;
    void receiveCanvasScrollMsg(ZelRoomSocket &, const ProtoMsg::CanvasScroll *) override;
    void receiveCanvasLaserBeginMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserBegin *) override;
    void receiveCanvasLaserMoveMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserMove *) override;
    void receiveCanvasLaserEndMsg(ZelRoomSocket &, const ProtoMsg::CanvasLaserEnd *) override;
    void receiveAmountMoved(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountMoved *) override;
    void receiveAmountDeleted(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountDeleted *) override;
    void receiveAmountCopyed(ZelRoomSocket &, const ProtoMsg::CanvasMsgAmountCopyed *) override;
    void receiveMouseTrackMsg(ZelRoomSocket &, const ProtoMsg::CanvasMouseTrack *) override;

    // DrawingViewDelegate.
    void queuePenDown(const QString &lid, const QString &cid, quint32 color, float x, float y,
        float weight) override;
    void queuePenDraw(const QString &lid, const QString &cid, float x, float y) override;
    void queuePenDone(const QString &lid, const QString &cid, float x, float y) override;
    void sendMouseTrack(const QString &cid, ProtoMsg::MouseGraphicEventType event,
        ProtoMsg::MouseTrackType state, float x, float y) override;
    void sendRectDown(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight) override;
    void queueRectDraw(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h) override;
    void sendRectDone(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h) override;
    void sendEllipseDown(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight) override;
    void queueEllipseDraw(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h) override;
    void sendEllipseDone(const QString &lid, const QString &cid, quint32 color, quint32 fillColor,
        float x, float y, float weight, float w, float h) override;
    void sendTextAdded(const QString &lid, const QString &cid, quint32 color, float x, float y,
        float weight) override;
    void sendTextChanged(
        const QString &content, const QString &lid, const QString &cid, QPointF point) override;
    void sendTextDone(const QString &content, const QString &lid, const QString &cid, float x,
        float y, float weight, double z, quint32 color) override;
    void sendImage(const QString &lid, const QString &cid, const QString &url, float x, float y,
        float w, float h, bool update) override;
    void sendTextDeleted(const QString &lid, const QString &cid) override;
    void dropQueuedMessages(const QStringList &lids) override { m_queue->dropQueued(lids); }
    CanvasMessageSink &messageSink() override { return m_queue->sink(); }
    QMenu *drawingViewRightMouseAction(DrawingView &view) override;

    // The teacher's text field finished with the text tool: a text on our
    // canvas, sent and stored.
    void drawingTextFinished(QObject *field);

    // The right-click menu and its commands (tags 1000...1005).
    QMenu *rightMenu();
    void drawingMenuActions(int tag);
    void selectAllAtOnce();
    void deselectAll();
    // Saves what is drawn on the canvas as a PNG in "TaliroT" on the desktop
    // (the home folder when there is no desktop folder) and tells the
    // teacher how it went. Returns at once: the objects are copied over short
    // turns, the picture painted and written on a worker; done gets the
    // path, or nothing when it could not be written.
    void saveDrawingAsPicture(std::function<void(std::optional<QString>)> done = {});
    // The band of a canvas of that size saved for what is drawn (view
    // points): as wide as the canvas, from 30 points above the drawing to 30
    // below; the top 230 points when nothing is drawn.
    static QRect drawnBand(const QRectF &drawn, QSize canvas);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The save's end on the main thread: the teacher is told how it went.
    void pictureSaved(const QString &error, const QString &folder, const QString &path,
        bool folderMade, const std::function<void(std::optional<QString>)> &done);

    template<typename M> bool shown(const M &msg) const;
    QString baseCidOf(const std::string &cid) const;
    template<typename M> void applyShapeDraw(const M &msg);
    template<typename M> void applyElementMoved(const M &msg, NoteKind kind);
    // Where a replayed list came from: its notes are drawn while the store
    // still holds them.
    struct StoredUnder
    {
        NoteKind kind;
        QString baseCid;
        QString cid;
    };
    // turnStartedMs: when the turn that copied the list began (the canvas
    // clock's time), or -1.
    template<typename M>
    void replay(int count, std::vector<std::shared_ptr<M>> list,
        std::optional<StoredUnder> stored = std::nullopt, qint64 turnStartedMs = -1);
    template<typename M> void drawNotes(const std::vector<std::shared_ptr<M>> &list);
    void drawNote(const ProtoMsg::CanvasPen &n);
    void drawNote(const ProtoMsg::CanvasText &n);
    void drawNote(const ProtoMsg::CanvasRect &n);
    void drawNote(const ProtoMsg::CanvasEllipse &n);
    void drawNote(const ProtoMsg::CanvasImage &n);
    void layoutCanvas();
    void scrolled(int value);
    double clampedOffset(double y) const;

    std::unique_ptr<CanvasOutgoingQueue> m_queue;
    std::unique_ptr<CanvasClock> m_clock; // replay batches
    QPointer<QScrollArea> m_scrollView;
    QPointer<DrawingView> m_drawView;
    QPointer<QLabel> m_imageView;
    QPointer<QWidget> m_scrollBaseV;
    QPointer<PptWebView> m_pptView;
    bool m_pptDiscarded = false;
    QPointer<QMenu> m_rightMenu;
    QTimer m_scrollTimer;
    QTimer m_rescaleTimer;
    bool m_applyingScroll = false;
    std::optional<double> m_pageAspect;
    std::optional<double> m_slideAspect;
    std::optional<double> m_contentHeight;
};
