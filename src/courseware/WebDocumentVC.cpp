/*
 * Puts three web pages side by side in a strip three panes wide and brings one into view by
 * scrolling. Construction builds all the widgets and loads the left page if credentials are
 * stored; the other two load when their tab is first chosen. Refresh and resize work out the shown
 * pane from the scroll offset, so the offset must sit on a pane's edge. A script message from a
 * page runs through the pick gate into openDocument, which fills docuModel by file type and hands
 * the delegate a copy.
 */
#include "courseware/WebDocumentVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SpinOnce.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr int kTabHeight = 24;

// Query values go in percent-encoded, so a token or a name can never change
// what the address asks for.
QString q(const QString &value)
{
    // Letters, digits and "-._~" stay as they are and the rest turns into %XX, so "a&b" goes out
    // as "a%26b". The result is plain ASCII, which Latin-1 holds without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QPushButton *imageButton(QWidget *parent, const QString &image, const QString &tip)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(image)));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Gives nothing for a missing key or a value of another type, so a number 12 is not taken for
// "12". An empty string does count as present.
std::optional<QString> text(const QVariantMap &value, const char *key)
{
    const QVariant v = value.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QVariantList> textList(const QVariantMap &value, const char *key)
{
    const QVariant v = value.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = v.toList();
    for (const QVariant &item : list) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
    }
    return list;
}

std::optional<qint64> integer(const QVariantMap &value, const char *key)
{
    const QVariant v = value.value(QLatin1String(key));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Converting to a whole number and back must give the same value: 2.0 passes as 2, 2.5
        // turns into 2 and is refused.
        if (d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The steps depend on each other: layoutPanes reads the size and m_studyHub, and makePane attaches
// each page to m_delegateController, so all three must be set before the panes are made.
WebDocumentVC::WebDocumentVC(bool studyHubRoom, QWidget *parent)
    : BaseVC(parent)
    , m_studyHub(studyHubRoom)
{
    setObjectName(QStringLiteral("webDocumentVC"));
    resize(640, 580);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    layoutPanes();
}

WebDocumentVC::~WebDocumentVC() = default;

// The user id is not part of this test. The middle and right addresses need it too, so their
// callers ask for it separately.
bool WebDocumentVC::hasCredentials()
{
    return StoredCredentials::token() && StoredCredentials::orgId();
}

QString WebDocumentVC::leftAddress() const
{
    return HttpRequest::shared().studyHubLearningMaterial() + QStringLiteral("?theme=dark")
        + QStringLiteral("&classId=") + q(arrangementId) + QStringLiteral("&role=1");
}

QString WebDocumentVC::middleAddress() const
{
    const auto token = StoredCredentials::token();
    const auto org = StoredCredentials::orgId();
    const auto user = StoredCredentials::userId();
    if (!token || !org || !user)
        return QString();
    QString address = HttpRequest::shared().cloudDriveBase()
        + QStringLiteral("/resource?from=course&theme=dark") + QStringLiteral("&token=") + q(*token)
        + QStringLiteral("&orgId=") + q(*org) + QStringLiteral("&teacherId=") + q(*user);
    // The one-character placeholder "0" is never sent.
    if (segmentId.size() >= 2)
        address += QStringLiteral("&segmentId=") + q(segmentId);
    // The same length rule as for the segment, which also leaves out an empty id: "" and "0" add
    // nothing, "12" adds &courseId=12.
    if (courseId.size() >= 2)
        address += QStringLiteral("&courseId=") + q(courseId);
    return address;
}

// The student's id and name go in even when empty, unlike the ids of the middle page. As the tab
// loads this page only once, a student set after that reaches it through refreshAction.
QString WebDocumentVC::rightAddress() const
{
    const auto token = StoredCredentials::token();
    const auto org = StoredCredentials::orgId();
    const auto user = StoredCredentials::userId();
    if (!token || !org || !user)
        return QString();
    return HttpRequest::shared().cloudDriveBase() + QStringLiteral("/report?from=course&theme=dark")
        + QStringLiteral("&token=") + q(*token) + QStringLiteral("&orgId=") + q(*org)
        + QStringLiteral("&teacherId=") + q(*user) + QStringLiteral("&studentId=") + q(studentId)
        + QStringLiteral("&studentName=") + q(studentName);
}

FileWebView *WebDocumentVC::makePane(bool black)
{
    auto *pane = new FileWebView(m_docView);
    if (black)
        pane->page()->setBackgroundColor(Qt::black);
    // Both names are open to the page, but wkDidReceiveScriptMessage acts only on bridgeEmitter;
    // there "cloudDriveOpen" counts as the key inside the message, not as its name.
    m_delegateController->attach(
        pane, {QStringLiteral("bridgeEmitter"), QStringLiteral("cloudDriveOpen")});
    return pane;
}

// Makes a new set of widgets at each run, so it belongs to construction alone. Siblings made later
// lie above earlier ones, which puts the cover over the pages. layoutStrip uses all the parts
// untested, so it comes after the last button.
void WebDocumentVC::layoutPanes()
{
    m_scrollBase = new QScrollArea(this);
    // Switched off, the bars are only hidden: the horizontal one keeps its range and value, and
    // scrollTo moves the strip through it.
    m_scrollBase->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBase->setFrameShape(QFrame::NoFrame);
    m_docView = new QWidget;
    m_scrollBase->setWidget(m_docView);
    m_left = makePane(true);
    m_middle = makePane(false);
    m_right = makePane(false);

    m_cover = new QWidget(this);
    m_cover->setAutoFillBackground(true);
    QPalette cover = m_cover->palette();
    cover.setColor(QPalette::Window, QColor(0x33, 0x37, 0x3E));
    m_cover->setPalette(cover);

    m_tabs = new CloudTopTabView(this);
    m_tabs->defaultBgColor = Qt::black;
    m_tabs->selectTextColor = QColor(248, 84, 21);
    m_tabs->unSelectTextColor = Qt::white;
    m_tabs->selectBtnBgColor = QColor(59, 62, 68);
    m_tabs->isFullCorner = false;
    m_tabs->delegate = this;
    m_tabs->resize(m_studyHub ? 100 : 240, kTabHeight);
    m_tabs->setItems(m_studyHub ? QStringList {QStringLiteral("个性化资料")}
                                : QStringList {QStringLiteral("个性化资料"),
                                    QStringLiteral("我的资源库"), QStringLiteral("诊断报告")});

    m_refreshBtn = new CloseButton(this);
    m_refreshBtn->enterColor = Qt::transparent;
    m_refreshBtn->setImage(QIcon(QStringLiteral(":/images/pptReload.png")));
    m_refreshBtn->setToolTip(QStringLiteral("刷新"));
    connect(m_refreshBtn, &QPushButton::clicked, this, &WebDocumentVC::refreshAction);
    m_closeButton = imageButton(this, QStringLiteral("closeBtn"), QStringLiteral("关闭"));
    connect(m_closeButton, &QPushButton::clicked, this, &WebDocumentVC::closeWindow);
    m_nativeButton
        = imageButton(this, QStringLiteral("networkLeftTipLogo"), QStringLiteral("原生课件"));
    connect(m_nativeButton, &QPushButton::clicked, this, &WebDocumentVC::openNativeList);
    layoutStrip();

    if (!hasCredentials())
        return;
    load(m_left, leftAddress());
    leftWebOpened = true;
}

void WebDocumentVC::layoutStrip()
{
    const int w = width(), h = height();
    m_closeButton->setGeometry(w - 10 - 15, 5, 15, 15);
    m_refreshBtn->setGeometry(m_closeButton->x() - 10 - 15, 5, 15, 15);
    m_nativeButton->setGeometry(30, 5, 20, 15);
    m_tabs->move((w - m_tabs->width()) / 2, 0);
    const QRect strip(0, kTabHeight, w, std::max(0, h - kTabHeight));
    m_scrollBase->setGeometry(strip);
    m_cover->setGeometry(strip);
    // Three panes of 640 make 1920, and less the visible 640 the scroll range ends at 1280. That
    // is the right pane's x, so each pane can be brought fully into view.
    m_docView->resize(3 * strip.width(), strip.height());
    m_left->setGeometry(0, 0, strip.width(), strip.height());
    m_middle->setGeometry(strip.width(), 0, strip.width(), strip.height());
    m_right->setGeometry(2 * strip.width(), 0, strip.width(), strip.height());
}

// Keeps the same pane in view. The index has to be taken before layoutStrip changes the pane
// width: offset 640 at width 640 is pane 1, and at a new width of 800 the strip goes to 800. Left
// at 640, it would show parts of two panes.
void WebDocumentVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    const int pane = m_left ? m_left->width() : 0;
    const int shown = pane > 0 ? scrollOffset() / pane : 0;
    layoutStrip();
    scrollTo(shown * m_left->width());
}

int WebDocumentVC::scrollOffset() const
{
    return m_scrollBase->horizontalScrollBar()->value();
}

void WebDocumentVC::scrollTo(int x)
{
    m_scrollBase->horizontalScrollBar()->setValue(x);
}

// Strict parsing refuses malformed characters instead of mending them. An empty or invalid address
// leaves the pane as it is, and the caller is not told.
void WebDocumentVC::load(FileWebView *view, const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid())
        return;
    view->load(url);
}

// Tags follow the order of the panes: 100 is left, 101 middle, and another value is taken as
// right. The left page does not wait for its tab, which therefore only scrolls. Without
// credentials the strip does not move at all.
void WebDocumentVC::didChooseTab(int tag)
{
    if (!hasCredentials())
        return;
    const int w = m_left ? m_left->width() : width() - 70;
    if (tag == 100) {
        scrollTo(0);
        return;
    }
    const bool middle = tag == 101;
    scrollTo(middle ? w : 2 * w);
    if (!StoredCredentials::userId())
        return;
    selectURL = middle ? middleAddress() : rightAddress();
    FileWebView *pane = middle ? m_middle : m_right;
    // A pane once loaded keeps its page when its tab is chosen again; refreshAction is the way to
    // load it anew.
    if (pane->hasLoaded)
        return;
    // Marked before the address is checked: a bad one is not tried again.
    pane->hasLoaded = true;
    m_cover->show();
    load(pane, selectURL);
    (middle ? middleWebOpened : rightWebOpened) = true;
}

void WebDocumentVC::refreshAction()
{
    spinOnce(m_refreshBtn, QStringLiteral("pptReload"),
        [this](const QIcon &icon) { m_refreshBtn->setImage(icon); });
    if (!hasCredentials())
        return;
    const int x = scrollOffset();
    // The offset names the pane: 0 is left, one pane width is middle, anything else right. The
    // left address needs no user id, so only the other two ask for it.
    if (x == 0) {
        selectURL = leftAddress();
        load(m_left, selectURL);
    } else if (x == m_left->width()) {
        if (!StoredCredentials::userId())
            return;
        selectURL = middleAddress();
        load(m_middle, selectURL);
    } else {
        if (!StoredCredentials::userId())
            return;
        selectURL = rightAddress();
        load(m_right, selectURL);
    }
}

void WebDocumentVC::openNativeList()
{
    if (delegate)
        delegate->webDocumentFailed();
}

void WebDocumentVC::closeWindow()
{
    if (QWidget *w = window(); w && w != this)
        w->close();
}

// Expects text such as {"key":"cloudDriveOpen","value":{"type":".hw","id":"12"}} and drops other
// names, types and keys. The call does not say which pane sent the message, so the script that
// hides the loading line goes to the left page and to each other one opened.
void WebDocumentVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    if (name != QLatin1String("bridgeEmitter"))
        return;
    consoleLog(QStringLiteral("message:") + body.toString());
    if (body.typeId() != QMetaType::QString)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toString().toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    const QString key = object.value(QStringLiteral("key")).toString();
    if (key != QLatin1String("cloudDriveOpen"))
        return;
    // What the last pick left in the box ("无文件id") goes with the next.
    DJLayerView::dismissFrom(this);
    // The page shows its loading line from the click on: every pick clears
    // it, also the second click of a double-click, which opens nothing.
    if (m_pick.take()) {
        if (openDocument(object.value(QStringLiteral("value")).toObject().toVariantMap())) {
            m_pick.handled();
        } else {
            // A pick that opened nothing leaves the next one free, even at once.
            m_pick.release();
            DJTipHUD::showStatus(QStringLiteral("未能打开该文件"), this);
        }
    }
    const QString hide = QStringLiteral("window.cloudDrive.hideFileListLoading()");
    m_left->page()->runJavaScript(hide);
    if (middleWebOpened)
        m_middle->page()->runJavaScript(hide);
    if (rightWebOpened)
        m_right->page()->runJavaScript(hide);
}

// Fills the shared model in place: fields the pick does not carry keep what the model held. The
// branches test the fields they need before writing their own, so a pick refused there has changed
// no more than the student and parameter fields. docuModel must not be null. Type tests are
// case-sensitive and the first match wins.
bool WebDocumentVC::openDocument(const QVariantMap &value)
{
    const auto type = text(value, "type");
    if (!type)
        return false;
    DocuModel &m = *docuModel;
    if (const auto v = text(value, "studentName"))
        m.studentName = *v;
    if (const auto v = text(value, "paramsText"))
        m.paramText = *v;
    if (const auto v = text(value, "studentId"))
        m.studentId = *v;
    const auto id = text(value, "id");
    const auto uri = text(value, "uri");
    const auto name = text(value, "name");
    const QString nameOrUnknown = name.value_or(QStringLiteral("未知"));
    const auto pages = [&] {
        if (const auto list = textList(value, "page"))
            m.convertFileUrlList = *list;
    };
    const auto logValue = [&](const QString &prefix) {
        consoleLog(prefix
            + QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(value)).toJson(QJsonDocument::Compact)));
    };
    if (type->contains(QLatin1String(".kvxcw"))) {
        if (!id)
            return false;
        m.type = type->toLower();
        m.fileName = nameOrUnknown;
        m.fileID = *id;
        m.fileUrl = QStringLiteral("current.lecture");
        // Kinds 0 to 3 are shifted by ten, so 2 becomes 12. A missing or other value leaves
        // coursewareType as it was.
        const auto kind = integer(value, "coursewareType");
        if (kind && *kind >= 0 && *kind <= 3)
            m.coursewareType = ProtoMsg::CoursewareType(10 + *kind);
    } else if (type->contains(QLatin1String(".diag.report"))) {
        if (!uri || !id)
            return false;
        m.type = type->toLower();
        m.fileName = nameOrUnknown;
        m.fileID = *id;
        m.fileUrl = *uri;
        pages();
        logValue(QStringLiteral("诊断报告详情："));
    } else if (type->contains(QLatin1String(".diag.subject"))) {
        // Has to come before the ".subject" branch: ".diag.subject" contains that text too and
        // would otherwise end up there, where an id is not required.
        if (!id)
            return false;
        m.type = *type;
        m.fileName = nameOrUnknown;
        m.fileID = *id;
        pages();
        logValue(QStringLiteral("诊断题目详情："));
    } else if (type->contains(QLatin1String(".hw"))) {
        m.type = *type;
        if (id) {
            m.fileName = nameOrUnknown;
            m.fileID = *id;
        }
        if (const auto v = text(value, "homeworkType"))
            m.homeworkType = *v;
    } else if (type->contains(QLatin1String(".question"))) {
        m.type = *type;
        m.fileName = QStringLiteral("提问记录");
        m.fileID = m.studentId;
    } else if (type->contains(QLatin1String(".subject"))) {
        m.type = type->toLower();
        m.fileName = nameOrUnknown;
        if (id)
            m.fileID = *id;
    } else if (type->contains(QLatin1String(".import"))) {
        m.type = *type;
        if (id)
            m.fileID = *id;
    } else {
        // Types matched by no branch above need both an address and an id. The notice appears only
        // when the "id" key is absent altogether: an id given as the number 12 is refused without
        // it.
        if (!uri || !id) {
            if (!value.contains(QStringLiteral("id")))
                DJLayerView::showStatus(QStringLiteral("无文件id"), this);
            return false;
        }
        m.type = type->toLower();
        m.fileName = nameOrUnknown;
        m.fileID = *id;
        m.fileUrl = *uri;
        pages();
    }
    // The classroom gets a document of its own: what it keeps of this one
    // stays as it is when the next pick fills the model.
    return delegate && delegate->openCourseware(std::make_shared<DocuModel>(m));
}

// Hides the cover whichever pane has finished, as the view is not looked at.
void WebDocumentVC::wkDidFinishNavigation(QWebEngineView *)
{
    consoleLog(QStringLiteral("wkDidFinishNavigation"));
    m_cover->hide();
}

void WebDocumentVC::wkDidFailNavigation(QWebEngineView *)
{
    if (delegate)
        delegate->webDocumentFailed();
}

void WebDocumentVC::wkDidFailProvisionalNavigation(QWebEngineView *)
{
    if (delegate)
        delegate->webDocumentFailed();
}

// Widgets may be touched only on their own thread, so a call from another one is queued and
// returns before anything is released. Panes never opened stay children of m_docView and go when
// it goes.
void WebDocumentVC::releaseWebViews()
{
    const auto release = [self = QPointer<WebDocumentVC>(this)] {
        if (!self)
            return;
        // Blank content replaces the running page. Taken out of m_docView, the view is no longer
        // deleted with it, so deleteLater has to do that, once control is back in the event loop.
        const auto empty = [](FileWebView *view) {
            view->setHtml(QString());
            view->setParent(nullptr);
            view->deleteLater();
        };
        empty(self->m_left);
        if (self->middleWebOpened)
            empty(self->m_middle);
        if (self->rightWebOpened)
            empty(self->m_right);
    };
    if (QThread::currentThread() == thread()) {
        consoleLog(QStringLiteral("webFile 主线程release"));
        release();
    } else {
        consoleLog(QStringLiteral("webFile不在主线程release"));
        QMetaObject::invokeMethod(this, release, Qt::QueuedConnection);
    }
}
