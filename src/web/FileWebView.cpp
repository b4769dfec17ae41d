/*
 * Gives web views a page that answers script dialogs by itself and opens its own file panel, and
 * ties such views to their page controller. attach puts a bridge on a view and leaves it, with the
 * registered names, in the view's properties, where bridge, removeScriptMessageHandler and detach
 * find them; one WKDelegateController can therefore serve several views. Script messages and load
 * ends go to target(), looked up at each event, so a delegate that has gone hears nothing.
 * navigationEnd sorts a load's end before it is passed on.
 */
#include "web/FileWebView.h"

#include "core/Log.h"
#include "web/WebProfile.h"
#include "web/WebScriptBridge.h"

#include <QFileDialog>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Each dialog override returns at once, so a script never waits on the user: a confirm is answered
// with false and a prompt with null.
class QuietPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl &, const QString &) override { }
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        consoleLog(QStringLiteral("runJavaScriptTextInputPanelWithPrompt"));
        return false;
    }
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList &, const QStringList &) override
    {
        // Parented to the view that shows this page, so the panel belongs to its window; exec
        // holds this call until the user answers.
        QFileDialog dialog(QWebEngineView::forPage(this));
        FileWebView::prepareOpenPanel(dialog, mode);
        // An empty list tells the engine that nothing was chosen.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // At most one name goes back, even for an input that takes several files.
        return dialog.selectedFiles().mid(0, 1);
    }
};

// Kept on the view and not in the controller, so that the static bridge() can work from the view
// alone.
const char *kBridgeProperty = "taliroDelegateBridge";
const char *kNamesProperty = "taliroDelegateNames";

} // namespace

FileWebView::FileWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    // The page is replaced first, because settings() are those of the current page; attributes set
    // earlier would stay with the old one.
    setPage(new QuietPage(WebProfile::current(), this));
    WebProfile::track(page());
    // The built-in PDF viewer shows the service's documents in place.
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
}

WKDelegateController::WKDelegateController(QObject *parent)
    : QObject(parent)
{
}

WKDelegate *WKDelegateController::target() const
{
    // The cast goes across from QObject to WKDelegate, which is not a QObject itself. It gives
    // null when the object is gone or does not implement the interface.
    return dynamic_cast<WKDelegate *>(delegate.data());
}

// The view must already have its final page: the bridge and the navigation connection are both
// tied to the page it has now, and one set later would not be heard.
void WKDelegateController::attach(QWebEngineView *view, const QStringList &names)
{
    auto *bridge = new WebScriptBridge(view->page(), view);
    view->setProperty(kBridgeProperty, QVariant::fromValue<QObject *>(bridge));
    view->setProperty(kNamesProperty, names);
    for (const QString &name : names) {
        // name is captured by value, so each handler can tell the delegate which name its message
        // came under.
        bridge->addScriptMessageHandler(name, [this, name](const QVariant &body) {
            if (WKDelegate *d = target())
                d->wkDidReceiveScriptMessage(name, body);
        });
    }
    QPointer<QWebEngineView> guard(view);
    connect(view->page(), &QWebEnginePage::loadingChanged, this,
        [this, guard](const QWebEngineLoadingInfo &info) {
            if (!guard)
                return;
            // A load that has only started has no end yet and is not reported.
            const std::optional<NavigationEnd> end = navigationEnd(info);
            if (!end)
                return;
            switch (*end) {
            case NavigationEnd::finished:
                consoleLog(QStringLiteral("webViewDidFinish"));
                break;
            case NavigationEnd::failed:
                consoleLog(QStringLiteral("webViewDidFail"));
                break;
            case NavigationEnd::failedProvisional:
                consoleLog(QStringLiteral("didFailProvisionalNavigation"));
                break;
            }
            // Looked up after the log line, so the end of a load is logged even when nobody is
            // left to hear it.
            WKDelegate *d = target();
            if (!d)
                return;
            switch (*end) {
            case NavigationEnd::finished:
                d->wkDidFinishNavigation(guard);
                break;
            case NavigationEnd::failed:
                d->wkDidFailNavigation(guard);
                break;
            case NavigationEnd::failedProvisional:
                d->wkDidFailProvisionalNavigation(guard);
                break;
            }
        });
}

// A page answered with status 404 ends as failed; an unknown host or a load stopped halfway ends
// as failedProvisional.
std::optional<WKDelegateController::NavigationEnd> WKDelegateController::navigationEnd(
    const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return NavigationEnd::finished;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // The server answered with an error status: the page's content
        // arrived and then the navigation failed. Every other failure (no
        // connection, no name, a refused certificate, an aborted load) came
        // before any content.
        return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
            ? NavigationEnd::failed
            : NavigationEnd::failedProvisional;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped, or replaced by another load, before it finished.
        return NavigationEnd::failedProvisional;
    case QWebEngineLoadingInfo::LoadStartedStatus:
        break;
    }
    return std::nullopt;
}

// Sets the dialog up without running it, which is left to the caller. Both open modes share one
// case, so the user picks a single file even where the page would take several.
void FileWebView::prepareOpenPanel(QFileDialog &dialog, QWebEnginePage::FileSelectionMode mode)
{
    switch (mode) {
    case QWebEnginePage::FileSelectUploadFolder:
        // The page asked for a folder.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    case QWebEnginePage::FileSelectSave:
        // A name to write: it may be new.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case QWebEnginePage::FileSelectOpen:
    case QWebEnginePage::FileSelectOpenMultiple:
        // A file to read: a name that does not exist is refused.
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    }
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    // Set after the switch, so the same label stands in every mode, saving included.
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
}

WebScriptBridge *WKDelegateController::bridge(QWebEngineView *view)
{
    // None for a null view as well as for one that was never attached.
    return view
        ? qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>())
        : nullptr;
}

void WKDelegateController::removeScriptMessageHandler(QWebEngineView *view, const QString &name)
{
    // Here the view must not be null. One without a bridge is left as it is.
    if (auto *bridge
        = qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>()))
        bridge->removeScriptMessageHandler(name);
}

void WKDelegateController::detach(QWebEngineView *view)
{
    if (auto *bridge
        = qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>())) {
        // The names come from the list attach stored, so the caller need not repeat them. The
        // bridge itself stays on the view; only its handlers go.
        for (const QString &name : view->property(kNamesProperty).toStringList())
            bridge->removeScriptMessageHandler(name);
    }
    disconnect(view, nullptr, this, nullptr);
    // attach connected to the page's signal, not the view's, so without this second call
    // navigation ends would still reach the delegate.
    disconnect(view->page(), nullptr, this, nullptr);
}
