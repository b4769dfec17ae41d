#pragma once

#include "app/controls/CloudTopTabView.h"
#include "web/FileWebView.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>

class CloseButton;
class QScrollArea;

// The cloud drive's two pages side by side in one strip scrolled by its tab
// bar: the teacher's resource library and the diagnosis reports. The tab of
// the main window and the chat's panel each own one; they differ in where the
// strip sits, the pages' query suffix and what picking a file does.
//
// Main thread.
class CloudDriveStrip : public QWidget, public WKDelegate, public CloudTopViewDelegate
{
    Q_OBJECT
public:
    struct Options
    {
        QString suffix; // appended to both page addresses
        int leftInset = 0; // the panes start this far right
        int refreshRightInset = 10;
        bool spinRefresh = false; // the refresh button turns once
        bool failureNotices = false;
        // A file record the page posted; runs before the page is told to hide
        // its loading indicator.
        std::function<void(const QVariantMap &)> pick;
    };

    CloudDriveStrip(Options options, QWidget *parent);

    FileWebView *wkView() const { return m_resource; }
    FileWebView *rightWkView() const { return m_report; }
    CloudTopTabView *topTapBar() const { return m_tabs; }
    CloseButton *refreshBtn() const { return m_refreshBtn; }
    int scrollOffset() const;

    // Empty when a stored value is missing.
    static QString pageAddress(const QString &page, const QString &suffix);
    QString resourceAddress() const;
    QString reportAddress() const;

    void didChooseTab(int tag) override;
    void reload();

    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *) override { }
    void wkDidFailNavigation(QWebEngineView *) override;
    void wkDidFailProvisionalNavigation(QWebEngineView *) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutStrip();
    static void load(FileWebView *view, const QString &address);

    Options m_options;
    WKDelegateController *m_delegateController = nullptr;
    QScrollArea *m_scrollBase = nullptr;
    QWidget *m_content = nullptr;
    FileWebView *m_resource = nullptr;
    FileWebView *m_report = nullptr;
    CloudTopTabView *m_tabs = nullptr;
    CloseButton *m_refreshBtn = nullptr;
};
