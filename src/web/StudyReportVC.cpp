/*
 * Sets the report's title bar above its web view and closes the web windows when the bar's button
 * is clicked or the page posts "closeDialog". Both ways meet in closeReport; cutting the link to
 * the page waits for webWindowWillClose.
 */
#include "web/StudyReportVC.h"

#include "app/controls/CloseButton.h"
#include "web/WebTitleBar.h"

#include <QPushButton>

StudyReportVC::StudyReportVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(800, 680);
    m_titleBack = new WebTitleBar(QStringLiteral("学习报告"), this);
    connect(m_titleBack->closeButton(), &QPushButton::clicked, this, &StudyReportVC::goBack);
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    m_wkView = new FileWebView(this);
    m_delegateController->attach(m_wkView, {QStringLiteral("sendMessage")});
}

void StudyReportVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    m_titleBack->place();
    m_wkView->setGeometry(
        0, WebTitleBar::height, width(), std::max(0, height() - WebTitleBar::height));
}

void StudyReportVC::goBack()
{
    closeReport();
}

void StudyReportVC::closeReport()
{
    // Removed first, so that the page cannot ask for another close while the windows are closing.
    m_delegateController->removeScriptMessageHandler(m_wkView, QStringLiteral("sendMessage"));
    for (WKWindow *window : WKWindowVC::webWindows())
        window->close();
}

void StudyReportVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    if (name == QLatin1String("sendMessage") && body.typeId() == QMetaType::QString
        && body.toString() == QLatin1String("closeDialog"))
        closeReport();
}

void StudyReportVC::webWindowWillClose()
{
    // Detached before the stop, so that the end of a stopped load is no longer passed to this
    // report.
    m_delegateController->detach(m_wkView);
    m_wkView->stop();
}
