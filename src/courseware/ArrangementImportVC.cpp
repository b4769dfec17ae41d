/*
 * Runs the page for importing learning material inside its own window view. The constructor builds
 * the view, web page, script handlers, cover and timeout; loadImportPage then starts a load and
 * the timer with it. A finished load stops the timer, and a successful one uncovers the page. The
 * page's "openNextCW" message notifies the delegate and detaches the view without destroying it.
 */
#include "courseware/ArrangementImportVC.h"

#include "api/HttpHandler.h"
#include "core/Log.h"
#include "courseware/WebContentBaseView.h"
#include "media/BaseWindowView.h"
#include "web/WebAddress.h"
#include "web/WebProfile.h"
#include "web/WebScriptBridge.h"

#include <QJsonDocument>
#include <QUrl>
#include <QWebEngineView>

ArrangementImportVC::ArrangementImportVC()
{
    auto *view = new WebContentBaseView();
    m_view = view;
    view->resize(500, 500);
    // Being a child of the view ties this controller's lifetime to it and is also what lets
    // controllerOf find it.
    setParent(view);
    m_web = new QWebEngineView(WebProfile::current(), view);
    WebProfile::track(m_web->page());
    m_bridge = new WebScriptBridge(m_web->page(), m_web);
    for (const char *name : {"cloudDriveOpen", "callNative", "openNextCW"}) {
        const QString handler = QLatin1String(name);
        // The handler name is captured by value because the loop variable is gone by the time a
        // message arrives.
        m_bridge->addScriptMessageHandler(
            handler, [this, handler](const QVariant &body) { handleScriptMessage(handler, body); });
    }
    // Created after the web view under the same parent, so it is stacked above it and hides the
    // page while it loads.
    m_cover = new QWidget(view);
    m_cover->setAttribute(Qt::WA_StyledBackground, true);
    m_cover->setStyleSheet(QStringLiteral("background: #33373E;"));
    view->fill(m_web);
    view->fill(m_cover);
    // The cover goes with the first finished page and never comes back; a
    // failed load leaves it up.
    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_timeout.stop();
        if (ok)
            m_cover->hide();
    });
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(60000);
    // After 60 seconds without a finished load the web view is told to stop; the cover stays up
    // unless a load succeeds.
    connect(&m_timeout, &QTimer::timeout, m_web, &QWebEngineView::stop);
}

ArrangementImportVC *ArrangementImportVC::controllerOf(QWidget *view)
{
    // Looks at direct children only, so a controller belonging to a view nested deeper is not
    // mistaken for this view's own.
    return view ? view->findChild<ArrangementImportVC *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

QString ArrangementImportVC::importAddress(const DocuModel *document)
{
    // Without a document the address is the import base followed by a bare "?".
    return HttpRequest::shared().studyHubArrangeImport() + QLatin1Char('?')
        + (document ? document->paramText : QString());
}

void ArrangementImportVC::loadImportPage(const DocuModelPtr &document)
{
    const QString address = importAddress(document.get());
    // Recorded before the address is checked, so cid changes even when nothing is loaded.
    cid = document ? std::optional<QString>(document->fileID) : std::nullopt;
    consoleLog(QStringLiteral("fullStr:") + address);
    if (!WebAddress::isWebAddress(address))
        return;
    m_web->load(QUrl(address));
    m_timeout.start();
}

void ArrangementImportVC::handleScriptMessage(const QString &name, const QVariant &body)
{
    // The body is wrapped in a list because a QJsonDocument holds only an array or an object at
    // the top; a plain string or number would otherwise log as nothing.
    consoleLog(QStringLiteral("message:") + name + QLatin1Char(' ')
        + QString::fromUtf8(
            QJsonDocument::fromVariant(QVariantList {body}).toJson(QJsonDocument::Compact)));
    if (name != QLatin1String("openNextCW"))
        return;
    if (delegate)
        delegate->importPageFinished(*this);
    // A repeated message finds no parent and skips this step. Detaching keeps the loaded page and
    // this controller alive, but the former parent no longer deletes the view.
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}
