/*
 * Shows two web pages in one double-width content widget and switches between them by moving a
 * hidden horizontal scroll bar, so the scroll offset is the single record of which page is in
 * view. Page addresses are built on demand from the stored token, organisation and user. The first
 * page loads at construction, the second when its tab is first chosen, and a refresh loads
 * whichever is showing. Messages posted by a page come back through the delegate controller and
 * end in the owner's pick callback.
 */
#include "clouddrive/CloudDriveStrip.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SpinOnce.h"
#include "app/notices/DJTipHUD.h"
#include "core/JsonHelpers.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QWebEnginePage>

CloudDriveStrip::CloudDriveStrip(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    m_scrollBase = new QScrollArea(this);
    m_scrollBase->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBase->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_scrollBase->setWidget(m_content);
    m_resource = new FileWebView(m_content);
    m_report = new FileWebView(m_content);
    // The message name registered here must match the one wkDidReceiveScriptMessage accepts.
    for (FileWebView *pane : {m_resource, m_report})
        m_delegateController->attach(pane, {QStringLiteral("cloudDriveOpen")});
    m_tabs = new CloudTopTabView(this);
    m_tabs->delegate = this;
    m_tabs->resize(240, 30);
    m_tabs->setItems({QStringLiteral("我的资源库"), QStringLiteral("诊断报告")});
    m_refreshBtn = new CloseButton(this);
    m_refreshBtn->enterColor = Qt::transparent;
    m_refreshBtn->setImage(QIcon(QStringLiteral(":/images/pptReload.png")));
    m_refreshBtn->setToolTip(QStringLiteral("刷新"));
    connect(m_refreshBtn, &QPushButton::clicked, this, &CloudDriveStrip::reload);
    layoutStrip();

    // Without stored credentials the address is empty and hasLoaded stays false, so the pane
    // starts blank.
    const QString address = resourceAddress();
    if (!address.isEmpty()) {
        load(m_resource, address);
        m_resource->hasLoaded = true;
    }
}

// The stored values go in percent-encoded: a token cannot change what the
// address asks for.
QString CloudDriveStrip::pageAddress(const QString &page, const QString &suffix)
{
    const auto token = StoredCredentials::token();
    const auto org = StoredCredentials::orgId();
    const auto user = StoredCredentials::userId();
    if (!token || !org || !user)
        return QString();
    // A stored value "a&b" goes in as "a%26b", so it stays one parameter.
    const auto q = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return HttpRequest::shared().cloudDriveBase() + QLatin1Char('/') + page + QStringLiteral("?")
        + QStringLiteral("&token=") + q(*token) + QStringLiteral("&orgId=") + q(*org)
        + QStringLiteral("&teacherId=") + q(*user) + suffix;
}

QString CloudDriveStrip::resourceAddress() const
{
    return pageAddress(QStringLiteral("resource"), m_options.suffix);
}

QString CloudDriveStrip::reportAddress() const
{
    return pageAddress(QStringLiteral("report"), m_options.suffix);
}

void CloudDriveStrip::load(FileWebView *view, const QString &address)
{
    // Strict parsing makes a malformed address invalid; such an address, like an empty one, leaves
    // the pane showing what it had.
    const QUrl url(address, QUrl::StrictMode);
    if (!address.isEmpty() && url.isValid())
        view->load(url);
}

void CloudDriveStrip::layoutStrip()
{
    const int left = m_options.leftInset;
    // The top 40 pixels belong to the tabs and the refresh button. The clamps keep sizes from
    // going negative while the widget is narrower than the inset.
    const QRect strip(left, 40, std::max(0, width() - left), std::max(0, height() - 40));
    m_scrollBase->setGeometry(strip);
    m_content->resize(2 * strip.width(), strip.height());
    m_resource->setGeometry(0, 0, strip.width(), strip.height());
    m_report->setGeometry(strip.width(), 0, strip.width(), strip.height());
    m_tabs->move((width() - m_tabs->width()) / 2, 5);
    m_refreshBtn->setGeometry(width() - m_options.refreshRightInset - 15, 10, 15, 15);
}

void CloudDriveStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Read before the layout changes the pane width. If panes grow from 800 to 1000, an offset
    // left at 800 would show the last 200 pixels of the first page, so the offset is set again to
    // 0 or the new width.
    const bool onReport = scrollOffset() > 0;
    layoutStrip();
    m_scrollBase->horizontalScrollBar()->setValue(onReport ? m_resource->width() : 0);
}

int CloudDriveStrip::scrollOffset() const
{
    return m_scrollBase->horizontalScrollBar()->value();
}

void CloudDriveStrip::didChooseTab(int tag)
{
    if (!StoredCredentials::token() || !StoredCredentials::orgId())
        return;
    // Tag 100 is the first tab; any other tag shows the report.
    if (tag == 100) {
        m_scrollBase->horizontalScrollBar()->setValue(0);
        return;
    }
    m_scrollBase->horizontalScrollBar()->setValue(m_resource->width());
    if (!StoredCredentials::userId() || m_report->hasLoaded)
        return;
    // Marks that the page was asked for, not that it arrived, so coming back to the tab does not
    // load it again.
    m_report->hasLoaded = true;
    load(m_report, reportAddress());
}

void CloudDriveStrip::reload()
{
    if (m_options.spinRefresh)
        spinOnce(m_refreshBtn, QStringLiteral("pptReload"),
            [this](const QIcon &icon) { m_refreshBtn->setImage(icon); });
    // Both addresses need the same stored values, so this one check covers either pane.
    if (resourceAddress().isEmpty())
        return;
    if (scrollOffset() == 0)
        load(m_resource, resourceAddress());
    else
        load(m_report, reportAddress());
}

void CloudDriveStrip::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    consoleLog(QStringLiteral("message:") + name);
    // Only a string body holding a JSON object gets through; anything else is dropped before the
    // callback.
    if (name != QLatin1String("cloudDriveOpen") || body.typeId() != QMetaType::QString)
        return;
    const auto record = parseJSONDictionary(body.toString());
    if (!record)
        return;
    if (m_options.pick)
        m_options.pick(*record);
    m_resource->page()->runJavaScript(QStringLiteral("window.cloudDrive.hideFileListLoading()"));
}

void CloudDriveStrip::wkDidFailNavigation(QWebEngineView *)
{
    // The notice is placed over the strip's parent, not over the strip itself.
    if (m_options.failureNotices)
        DJTipHUD::showStatus(QStringLiteral("wkDidFailNavigation"), parentWidget(), 2);
}

void CloudDriveStrip::wkDidFailProvisionalNavigation(QWebEngineView *)
{
    if (m_options.failureNotices)
        DJTipHUD::showStatus(QStringLiteral("wkDidFailProvisionalNavigation"), parentWidget(), 2);
}
