/*
 * Shows the course-monitor web page in a tab and lets that page open a lesson. The constructor
 * builds the widgets and then loads an address made from the stored credentials. Messages from the
 * page arrive through the delegate controller, pass the checks in handleScriptMessage and end in
 * LessonEntry. The three buttons float over the web view and are placed again on each resize.
 */
#include "coursemonitor/MonitorCoursesVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "core/JsonHelpers.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "schedule/LessonEntry.h"

#include <QUrl>
#include <QWebEngineHistory>

namespace {

CloseButton *imageButton(QWidget *parent, const QString &image, const QString &tip)
{
    auto *button = new CloseButton(parent);
    button->enterColor = Qt::transparent;
    button->setImage(QIcon(QStringLiteral(":/images/%1.png").arg(image)));
    button->setToolTip(tip);
    button->resize(15, 15);
    return button;
}

} // namespace

MonitorCoursesVC::MonitorCoursesVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    // The widgets must exist first, because loadPage uses the web view at once.
    setupUI();
    loadPage();
}

void MonitorCoursesVC::setupUI()
{
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    m_wkView = new MoveableWebView(this);
    // The page can post under these three names, but handleScriptMessage acts only on
    // "enter_classroom"; the other two are just logged.
    m_delegateController->attach(m_wkView,
        {QStringLiteral("bridgeEmitter"), QStringLiteral("cloudDriveOpen"),
            QStringLiteral("enter_classroom")});
    m_refreshBtn = imageButton(this, QStringLiteral("pptReload"), QStringLiteral("刷新"));
    m_webGoBackBtn
        = imageButton(this, QStringLiteral("previewImagePrevious"), QStringLiteral("后退"));
    m_webGoForwardBtn
        = imageButton(this, QStringLiteral("previewImageNext"), QStringLiteral("前进"));
    connect(m_refreshBtn, &QPushButton::clicked, this, &MonitorCoursesVC::refreshAction);
    // Both buttons share one slot, so each passes itself along for goBackAction to tell the
    // direction by pointer.
    for (CloseButton *b : {m_webGoBackBtn, m_webGoForwardBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { goBackAction(b); });
}

void MonitorCoursesVC::resizeEvent(QResizeEvent *event)
{
    BaseSubTabVC::resizeEvent(event);
    // Leaves 70 points free on the left and 20 on top; the max keeps a very small tab from
    // producing a negative size.
    m_wkView->setGeometry(70, 20, std::max(0, width() - 70), std::max(0, height() - 20));
    // The buttons are chained from the right edge, each 15 wide with a gap of 10: in a tab 1000
    // wide they stand at x = 975, 950 and 925.
    m_refreshBtn->move(width() - 10 - 15, 10);
    m_webGoForwardBtn->move(m_refreshBtn->x() - 10 - 15, 10);
    m_webGoBackBtn->move(m_webGoForwardBtn->x() - 10 - 15, 10);
    // The buttons reach from y = 10 to 25 while the web view begins at 20, so they must be stacked
    // above it to stay whole and clickable.
    for (CloseButton *b : {m_refreshBtn, m_webGoForwardBtn, m_webGoBackBtn})
        b->raise();
}

// The stored values go in percent-encoded: a token cannot change what the
// address asks for.
QString MonitorCoursesVC::pageAddress()
{
    const auto q = [](const std::optional<QString> &v) {
        // A value that is not stored becomes an empty parameter rather than a missing one. A "&"
        // inside a value travels as "%26" and so cannot start a new parameter.
        return QString::fromLatin1(QUrl::toPercentEncoding(v.value_or(QString())));
    };
    // The first parameter is joined on directly, so the base has to end where a query parameter
    // can begin.
    return HttpRequest::shared().monitorCourse() + QStringLiteral("userId=")
        + q(StoredCredentials::userId()) + QStringLiteral("&orgId=") + q(StoredCredentials::orgId())
        + QStringLiteral("&token=") + q(StoredCredentials::token());
}

void MonitorCoursesVC::loadPage()
{
    const QUrl url(pageAddress(), QUrl::StrictMode);
    // StrictMode refuses a malformed address instead of repairing it; on return the view keeps
    // whatever it was showing.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    m_wkView->load(url);
    // Set once the load has been requested, not when it has finished.
    m_wkView->hasLoaded = true;
}

void MonitorCoursesVC::refreshAction()
{
    // Builds the address afresh instead of reloading the current page, so it picks up changed
    // credentials and leads back to the start page.
    loadPage();
}

void MonitorCoursesVC::goBackAction(QObject *sender)
{
    QWebEngineHistory *history = m_wkView->history();
    // Any sender other than the back button counts as forward.
    if (sender == m_webGoBackBtn) {
        if (history->canGoBack())
            m_wkView->back();
    } else if (history->canGoForward()) {
        m_wkView->forward();
    }
}

void MonitorCoursesVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    handleScriptMessage(name, body);
}

void MonitorCoursesVC::wkDidFinishNavigation(QWebEngineView *)
{
    consoleLog(QStringLiteral("MonitorCourse wkDidFinishNavigation"));
}

void MonitorCoursesVC::handleScriptMessage(const QString &name, const QVariant &body)
{
    consoleLog(QStringLiteral("message:") + name);
    // The body has to be a string holding JSON; an object posted directly by the page is ignored.
    if (name != QLatin1String("enter_classroom") || body.typeId() != QMetaType::QString)
        return;
    const auto message = parseJSONDictionary(body.toString());
    if (!message)
        return;
    const QVariant id = message->value(QStringLiteral("classroom_id"));
    // The id must be a JSON string too: {"classroom_id": "42"} enters the lesson, while the number
    // 42 is dropped.
    if (id.typeId() != QMetaType::QString)
        return;
    enterClassroom(id.toString());
}

void MonitorCoursesVC::enterClassroom(const QString &classroomId)
{
    LessonEntry::enterMonitored(this, classroomId);
}
