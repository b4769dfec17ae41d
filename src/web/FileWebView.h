#pragma once

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

class QFileDialog;
class QWebEngineLoadingInfo;
class WebScriptBridge;

// What a page controller hears from its web views: script messages posted
// under the names it registered, and the end of each navigation. Failures
// carry no error: the pages only need to know that it failed.
class WKDelegate
{
public:
    virtual ~WKDelegate() = default;
    virtual void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) = 0;
    virtual void wkDidFinishNavigation(QWebEngineView *view) = 0;
    virtual void wkDidFailNavigation(QWebEngineView *view) = 0;
    virtual void wkDidFailProvisionalNavigation(QWebEngineView *view) = 0;
};

// A web view of the service's pages: scripts cannot open dialogs (a prompt
// answers null at once), a file input opens the "打开" panel, links asking
// for a new window do nothing. hasLoaded: a page was given to it.
//
// Main thread.
class FileWebView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit FileWebView(QWidget *parent = nullptr);
    bool hasLoaded = false;

    // The "打开" panel for what a page's file input asks: one existing file,
    // a folder for an input that takes folders, a name to write for a save.
    static void prepareOpenPanel(QFileDialog &dialog, QWebEnginePage::FileSelectionMode mode);
};

// Takes the script-message and navigation roles for the web views of one
// page controller and forwards them to it while it lives: neither the views
// nor the controller keep each other alive.
//
// Main thread.
class WKDelegateController : public QObject
{
    Q_OBJECT
public:
    explicit WKDelegateController(QObject *parent = nullptr);

    QPointer<QObject> delegate; // a WKDelegate

    // The view's messages under names, and its navigations, reach delegate.
    void attach(QWebEngineView *view, const QStringList &names);
    // Stops delivering names for the view at once.
    void detach(QWebEngineView *view);
    void removeScriptMessageHandler(QWebEngineView *view, const QString &name);
    // The bridge attach made for the view, or none.
    static WebScriptBridge *bridge(QWebEngineView *view);

    // How a page load ended, as the pages hear it: a failure after the
    // server answered is a failed navigation, one before any content a
    // failed provisional navigation. None while it runs.
    enum class NavigationEnd { finished, failed, failedProvisional };
    static std::optional<NavigationEnd> navigationEnd(const QWebEngineLoadingInfo &info);

private:
    WKDelegate *target() const;
};
