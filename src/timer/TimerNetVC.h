#pragma once

#include "courseware/PDFHeadBar.h"
#include "panels/PDFBaseView.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <chrono>
#include <optional>
#include <utility>

class QTimer;
class QWebEngineView;
class TimeNetVCDelegate;
class WebScriptBridge;

// The countdown timer's floating window: the service's timer page (teacher
// role) under a "计时器" title bar. The page runs the countdown; the window
// passes the page's start on to its delegate, reports the teacher's drops
// and close, and obeys the room's moves.
//
// Main thread.
class TimerNetVC : public QObject, public PDFHeadBarDelegate, public PDFBaseViewMoveDelegate
{
    Q_OBJECT
public:
    explicit TimerNetVC(QObject *parent = nullptr);
    ~TimerNetVC() override;

    QString cid; // "cd_timer_" and the lesson id, set by the classroom
    TimeNetVCDelegate *delegate = nullptr; // the classroom; cleared when it goes
    QRectF originRect; // the frame in the classroom view
    QRectF fatherRect; // the classroom's base view's bounds

    // Made with its parts on first use.
    TimeNetBaseView *view();
    QWebEngineView *wkView();
    WebScriptBridge *userContentC();
    PDFHeadBar *headBar();
    static TimerNetVC *controllerOf(const QWidget *view);

    // The timer page; nothing for an address that is not a web page's. A load
    // still under way pageTimeout after it started is stopped.
    void loadTimerPage();
    std::chrono::milliseconds pageTimeout {60000};
    // A script message of the page (the bridge delivers only those posted
    // while the page shows the timer page's origin).
    void handleScriptMessage(const QString &name, const QVariant &body);
    void startTimer(const QVariantMap &message);
    // A received move, in percent of the board's width from its origin.
    void placeWindow(double x, double y);
    // A count the class runs already, started (ms since the epoch) with the
    // page's setting `param`: the timer page, once loaded, goes on from there.
    void resumeCount(const QString &param, qint64 startedMs);
    // A received close: an empty page, the view off the screen.
    void closeFromRoom();
    bool isOnScreen() const;

    // PDFHeadBarDelegate: only the close button acts.
    void headBarScale(bool) override { }
    void headBarClose() override;
    void headBarReload() override { }
    // PDFBaseViewMoveDelegate.
    void baseViewMoved(double x, double y, const QRectF &frame) override;
    void baseViewMouseDown() override { }
    bool baseViewRefused() override;

private:
    void layoutParts();
    void removeView();
    void pageLoaded(bool ok);

    QPointer<TimeNetBaseView> m_view;
    QPointer<QWebEngineView> m_wkView;
    QPointer<WebScriptBridge> m_bridge;
    QPointer<PDFHeadBar> m_headBar;
    QTimer *m_loadTimeout = nullptr;
    std::optional<std::pair<QString, qint64>> m_resume; // setting, start
};
