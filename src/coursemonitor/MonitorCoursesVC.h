#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "web/FileWebView.h"

class CloseButton;

// A web view whose page may be dragged to move its window.
class MoveableWebView : public FileWebView
{
    Q_OBJECT
public:
    using FileWebView::FileWebView;
};

// The course-monitor tab of accounts that are not teachers: the service's
// page of lessons, with refresh, back and forward; the page's
// "enter_classroom" enters a running lesson.
//
// Main thread.
class MonitorCoursesVC : public BaseSubTabVC, public WKDelegate
{
    Q_OBJECT
public:
    explicit MonitorCoursesVC(QWidget *parent = nullptr);

    MoveableWebView *wkView() const { return m_wkView; }
    CloseButton *refreshBtn() const { return m_refreshBtn; }
    CloseButton *webGoBackBtn() const { return m_webGoBackBtn; }
    CloseButton *webGoForwardBtn() const { return m_webGoForwardBtn; }

    static QString pageAddress();
    void refreshAction();
    void goBackAction(QObject *sender);
    void handleScriptMessage(const QString &name, const QVariant &body);
    void enterClassroom(const QString &classroomId);

    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *view) override;
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUI();
    void loadPage();

    WKDelegateController *m_delegateController = nullptr;
    MoveableWebView *m_wkView = nullptr;
    CloseButton *m_refreshBtn = nullptr;
    CloseButton *m_webGoBackBtn = nullptr;
    CloseButton *m_webGoForwardBtn = nullptr;
};
