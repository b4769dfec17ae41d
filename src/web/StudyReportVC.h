#pragma once

#include "app/shell/BaseVC.h"
#include "web/FileWebView.h"
#include "web/WKWindow.h"

class WebTitleBar;

// A student's study report in a web window: the orange bar "学习报告" over
// a page that closes the report by posting "closeDialog" to "sendMessage".
// It loads nothing by itself: an opener loads the report into wkView().
//
// Main thread.
class StudyReportVC : public BaseVC, public WebWindowContent, public WKDelegate
{
    Q_OBJECT
public:
    explicit StudyReportVC(QWidget *parent = nullptr);

    QString studyOrCheck = QStringLiteral("studyreport");
    bool push = false;
    QString classId;

    FileWebView *wkView() const { return m_wkView; }
    WebTitleBar *titleBackV() const { return m_titleBack; }

    void goBack();
    // Closes every web window, this report's among them.
    void closeReport();

    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *) override { }
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

    void webWindowWillClose() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    WKDelegateController *m_delegateController = nullptr;
    FileWebView *m_wkView = nullptr;
    WebTitleBar *m_titleBack = nullptr;
};
