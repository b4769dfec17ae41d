#pragma once

#include "app/controls/CloudTopTabView.h"
#include "app/shell/BaseSubTabVC.h"
#include "web/FileWebView.h"

class CloseButton;
class QScrollArea;
class WKDelegateController;

// The main window's cloud-drive tab: the teacher's resource library and the
// diagnosis reports side by side in one strip scrolled by its tab bar; a
// file opened on either page opens in the preview window.
//
// Main thread.
class CloudDiskVC : public BaseSubTabVC, public WKDelegate, public CloudTopViewDelegate
{
    Q_OBJECT
public:
    explicit CloudDiskVC(QWidget *parent = nullptr);

    FileWebView *wkView() const { return m_resource; }
    FileWebView *rightWkView() const { return m_report; }
    CloudTopTabView *topTapBar() const { return m_tabs; }
    int scrollOffset() const;

    // Empty when a stored value is missing.
    static QString resourceAddress();
    static QString reportAddress();

    void didChooseTab(int tag) override;
    void refreshAction();

    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *) override { }
    void wkDidFailNavigation(QWebEngineView *) override;
    void wkDidFailProvisionalNavigation(QWebEngineView *) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutStrip();
    static void load(FileWebView *view, const QString &address);

    WKDelegateController *m_delegateController = nullptr;
    QScrollArea *m_scrollBase = nullptr;
    QWidget *m_content = nullptr;
    FileWebView *m_resource = nullptr;
    FileWebView *m_report = nullptr;
    CloudTopTabView *m_tabs = nullptr;
    CloseButton *m_refreshBtn = nullptr;
};
