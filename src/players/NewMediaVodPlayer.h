#pragma once

#include "panels/PDFBaseView.h"
#include "web/FileWebView.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

class AlimentTextF;
class MediaPlayerDelegate;
class QPushButton;
class WebScriptBridge;

// The classroom's media window: the service's web player page plays the
// class audio or video, steered by short scripts ("player.start(…)",
// "player.play()", …); the page reports the teacher's own play, pause and
// seek back through its "sendMessage" handler. The teacher's actions on the
// window (play, pause, seek, close, enlarge, move, raise) go to the
// classroom through playerDelegate. One object per classroom, reused for
// every later media.
//
// Main thread.
class NewMediaVodPlayer : public ClassFileBaseView, public WKDelegate
{
    Q_OBJECT
public:
    NewMediaVodPlayer(const QRectF &frame, const std::optional<QString> &cid,
        const std::optional<QString> &classid, const QString &url = QString(),
        const QString &title = QStringLiteral("多媒体播放器"),
        const std::optional<QString> &extras = std::nullopt, QWidget *parent = nullptr);
    ~NewMediaVodPlayer() override;

    bool isPauseClicked = false; // the page reported a pause once; never cleared
    std::optional<QString> cid;
    std::optional<QString> classid;
    std::optional<QString> extraStr; // the page address's query
    MediaPlayerDelegate *playerDelegate = nullptr; // the classroom; outlives the window
    QRectF defaultRect; // the frame when not enlarged
    QString url;
    QString title;

    void showTitle();
    // Tells the teacher when url is no web address; the page is started with
    // it all the same.
    void checkURL();
    void loadPlayerPage();
    // true: the enlarge and close buttons; false: a blocker over the page.
    void setControlsVisible(bool visible);
    // Percent of the board's width; w and h of 0 keep the size.
    void applyRemoteFrame(double x, double y, double w, double h);
    void setScale(bool enlarged);
    void applyScaleState();
    void seek(qint64 position);
    // The page's address as loadPlayerPage builds it.
    QString playerPageAddress() const;

    // Runs a script in the page, its result ignored.
    void evaluate(const QString &script);
    // Stops the page's player: a page load that ends after it (the window
    // was closed while its page loaded) starts nothing.
    void destroyPlayer();

    void closeAction();
    void scaleAction();
    void reloadPage();

    // WKDelegate.
    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *view) override;
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

    AlimentTextF *topBid();
    QPushButton *bottomBid();
    QPushButton *closeBtn();
    QPushButton *scaleBtn();
    QPushButton *refreshButton();
    FileWebView *wkView();

    // The page's start script for an address: the address as a JSON text
    // (U+2028 and U+2029 escaped too), so the page gets it unchanged.
    static QString startScript(const QString &address);
    // The seek after the page is ready: the shortest text of the float,
    // ".0" added when it is whole (12 → "player.currentTime=12.0").
    static QString progressScript(float seconds);
    // A position the page reported, in whole seconds toward zero; none when
    // not a finite number inside the 64-bit range.
    static std::optional<qint64> wholeSeconds(double seconds);

Q_SIGNALS:
    // Every script run in the page, in order.
    void scriptEvaluated(const QString &script);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool moveRefused() override;

private:
    void layoutPlayerViews();
    void handleScriptMessage(const QVariant &body);
    void applyStoredProgress();
    void setClampedFrame(const QRectF &frame);

    bool m_isScale = false;
    QPointer<AlimentTextF> m_topBid;
    QPointer<QPushButton> m_bottomBid;
    QPointer<QPushButton> m_closeBtn;
    QPointer<QPushButton> m_scaleBtn;
    QPointer<QPushButton> m_refreshButton;
    QPointer<FileWebView> m_wkView;
    QPointer<WebScriptBridge> m_bridge;
    bool m_layoutActive = false;
    double m_barHeight = 0;
    bool m_destroyed = false;
};
