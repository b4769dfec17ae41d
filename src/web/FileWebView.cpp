#include "web/FileWebView.h"

#include "core/Log.h"
#include "web/WebScriptBridge.h"

#include <QFileDialog>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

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
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        QFileDialog dialog(QWebEngineView::forPage(this));
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog, false);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().mid(0, 1);
    }
};

const char *kBridgeProperty = "taliroDelegateBridge";
const char *kNamesProperty = "taliroDelegateNames";

} // namespace

FileWebView::FileWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    setPage(new QuietPage(this));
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
    return dynamic_cast<WKDelegate *>(delegate.data());
}

void WKDelegateController::attach(QWebEngineView *view, const QStringList &names)
{
    auto *bridge = new WebScriptBridge(view->page(), view);
    view->setProperty(kBridgeProperty, QVariant::fromValue<QObject *>(bridge));
    view->setProperty(kNamesProperty, names);
    for (const QString &name : names) {
        bridge->addScriptMessageHandler(name, [this, name](const QVariant &body) {
            if (WKDelegate *d = target())
                d->wkDidReceiveScriptMessage(name, body);
        });
    }
    QPointer<QWebEngineView> guard(view);
    connect(view, &QWebEngineView::loadFinished, this, [this, guard](bool ok) {
        if (!guard)
            return;
        consoleLog(ok ? QStringLiteral("webViewDidFinish")
                      : QStringLiteral("didFailProvisionalNavigation"));
        WKDelegate *d = target();
        if (!d)
            return;
        if (ok)
            d->wkDidFinishNavigation(guard);
        else
            d->wkDidFailProvisionalNavigation(guard);
    });
}

WebScriptBridge *WKDelegateController::bridge(QWebEngineView *view)
{
    return view
        ? qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>())
        : nullptr;
}

void WKDelegateController::removeScriptMessageHandler(QWebEngineView *view, const QString &name)
{
    if (auto *bridge
        = qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>()))
        bridge->removeScriptMessageHandler(name);
}

void WKDelegateController::detach(QWebEngineView *view)
{
    if (auto *bridge
        = qobject_cast<WebScriptBridge *>(view->property(kBridgeProperty).value<QObject *>())) {
        for (const QString &name : view->property(kNamesProperty).toStringList())
            bridge->removeScriptMessageHandler(name);
    }
    disconnect(view, nullptr, this, nullptr);
}
