/*
 * Shows course material in an embedded web view under a title bar, and saves files that its page
 * asks for. A caller fills the field a loader needs, such as courseId, and then calls that loader,
 * which builds an address or a small page; a loader that finds its field too short or unset
 * returns without loading. Pages talk back under two message names that arrive in
 * handleScriptMessage: one carries closing and picture paging, the other asks to open or download
 * an address. Downloads run outside the web view and end in the study resources folder.
 */
#include "courseware/LecturePreviewVC.h"

#include "api/HttpHandler.h"
#include "app/controls/SpinOnce.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/UnopenedAddressBox.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/ServiceEndpoints.h"
#include "core/StoredCredentials.h"
#include "web/WebTitleBar.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The height kept free for the title bar; the web view starts right below it.
constexpr int kBar = 30;

// Values put into an address or a page go in encoded, so a material's id,
// address or the token can never change what is asked for or shown.
QString q(const QString &value)
{
    // "a&b=1" becomes "a%26b%3D1" and so stays one value of the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString attr(const QString &value)
{
    // Adds the quotes itself, so callers write src= without them. toHtmlEscaped also replaces
    // double quotes, which keeps the value from ending the attribute early.
    return QLatin1Char('"') + value.toHtmlEscaped() + QLatin1Char('"');
}

QString token()
{
    // Without a stored token the address is still loaded, with its token value left empty.
    return StoredCredentials::token().value_or(QString());
}

// The name the server suggests in Content-Disposition; without one, the last
// part of the address ("handout.pdf" of ".../handout.pdf"), as browsers name
// a download.
QString suggestedName(const QNetworkReply &reply)
{
    const QString header = QString::fromUtf8(reply.rawHeader("Content-Disposition"));
    static const QRegularExpression star(QStringLiteral("filename\\*=(?:UTF-8'')?([^;]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(
        QStringLiteral("filename=\"?([^\";]+)\"?"), QRegularExpression::CaseInsensitiveOption);
    // The starred form is tried first because it can carry any character:
    // filename*=UTF-8''a%20b.pdf gives "a b.pdf". The name may still hold folder parts, which
    // studyResourceDestination removes.
    if (const auto m = star.match(header); m.hasMatch())
        return QUrl::fromPercentEncoding(m.captured(1).trimmed().toUtf8());
    if (const auto m = plain.match(header); m.hasMatch())
        return m.captured(1).trimmed();
    return reply.url().fileName();
}

} // namespace

LecturePreviewVC::LecturePreviewVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(1022, 670);
    m_delegateController = new WKDelegateController(this);
    m_delegateController->delegate = this;
    m_titleBack = new WebTitleBar(QStringLiteral("预览"), this);
    m_title = m_titleBack->titleLabel();
    m_refresh = new QPushButton(m_titleBack);
    m_refresh->setFlat(true);
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/pptReload.png")));
    connect(m_refresh, &QPushButton::clicked, this, &LecturePreviewVC::reloadPage);
    m_web = new FileWebView(this);
    // These are the two names handleScriptMessage answers; a new kind of message needs an entry
    // here and a branch there.
    m_delegateController->attach(
        m_web, {QStringLiteral("sendMessage"), QStringLiteral("downloadLearnData")});
    m_progress = new QProgressBar(this);
    // Progress is counted in thousandths, the unit download computes.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->hide();
}

LecturePreviewVC::~LecturePreviewVC()
{
    if (m_download)
        m_download->abort();
}

// The preview is already attached to its window when loader runs, so loader can fill it and start
// a load. When loader returns false the caller gets nullptr and has nothing to release.
WKWindowVC *LecturePreviewVC::openInWindow(
    const std::function<bool(LecturePreviewVC &)> &loader, bool centred)
{
    auto *windowVC = new WKWindowVC;
    auto *preview = new LecturePreviewVC;
    windowVC->relateContentVC = preview;
    windowVC->attachRelateContent();
    if (!loader(*preview)) {
        delete windowVC; // never shown: its window and preview go with it
        return nullptr;
    }
    if (centred) {
        windowVC->showAlone();
        windowVC->center();
    } else {
        windowVC->showWindow();
    }
    return windowVC;
}

void LecturePreviewVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    m_titleBack->place();
    // At the starting width of 1022 the button's left edge is at 1022 - 20 - 15 = 987, and (30 -
    // 15) / 2 puts it 7 pixels from the top.
    m_refresh->setGeometry(width() - 20 - 15, (kBar - 15) / 2, 15, 15);
    // The lower bound stops the height going negative when the window is shorter than the title
    // bar.
    m_web->setGeometry(0, kBar, width(), std::max(0, height() - kBar));
    m_progress->setGeometry((width() - 100) / 2, (height() - 10) / 2, 100, 10);
}

void LecturePreviewVC::load(const QString &address)
{
    // StrictMode refuses an address with characters that are not allowed, such as a raw space,
    // instead of mending it, which is why the loaders encode their values with q. A refused or
    // relative address leaves the current page on show.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return;
    m_web->hasLoaded = true;
    m_web->load(url);
}

void LecturePreviewVC::loadHtml(const QString &html)
{
    m_web->hasLoaded = true;
    m_web->setHtml(html);
}

void LecturePreviewVC::loadCoursewarePreview()
{
    // Fewer than four characters counts as unset, here and in the other loaders with this check.
    if (courseId.size() < 4)
        return;
    // No "?" is added, so the base address must already end where a query pair can follow;
    // loadPaperPreview needs the same.
    load(HttpRequest::shared().lecturePreviewURL() + QStringLiteral("coursewareOnlineId=")
        + q(courseId) + QStringLiteral("&onlinePrint=1&ipadPreview=1&type=2&token=") + q(token()));
}

void LecturePreviewVC::loadPaperPreview()
{
    if (paperId.size() < 4)
        return;
    load(HttpRequest::shared().paperPreviewURL() + QStringLiteral("paperId=") + q(paperId)
        + QStringLiteral("&isShowHeaderFooter=0&token=") + q(token())
        + QStringLiteral("&token_expire=4100731932000") + QStringLiteral("&isShowAnswer=0"));
}

void LecturePreviewVC::loadDocumentPreview()
{
    if (documentFileUrl.size() < 4)
        return;
    // The file's whole address goes in as one encoded value, so a "?" or "&" of its own does not
    // mix with the outer query.
    load(HttpRequest::shared().pptBaseURL()
        + QStringLiteral("?syn=true&displaytype=normal&ssl=1&sn=") + QStringLiteral("0")
        + QStringLiteral("&furl=") + q(documentFileUrl));
}

void LecturePreviewVC::loadNonSSLDocument()
{
    if (nonSSLDocumentFileUrl.size() < 4)
        return;
    // A complete address rather than a value inside one, so it is not encoded; load still checks
    // it.
    load(nonSSLDocumentFileUrl);
}

void LecturePreviewVC::loadStudyReport()
{
    if (classId.size() < 4)
        return;
    // studyOrCheck becomes part of the path; encoded, a slash in it cannot add another path level.
    load(HttpRequest::shared().studyReportURL() + q(studyOrCheck) + QStringLiteral("?id=")
        + q(classId));
}

void LecturePreviewVC::loadStudyResources(
    const ScheduleDetailmodel &lesson, const QString &studentId)
{
    // Both are dereferenced below, so a lesson lacking either one loads nothing.
    if (!lesson.teacherId || !lesson.tableId)
        return;
    load(HttpRequest::shared().studyResources() + QStringLiteral("?studentId=") + q(studentId)
        + QStringLiteral("&teacherId=") + q(*lesson.teacherId) + QStringLiteral("&lessonNo=")
        + q(*lesson.tableId) + QStringLiteral("&isTeacher=") + QStringLiteral("1")
        + QStringLiteral("&device=") + QStringLiteral("pc"));
}

// Shows one picture at a time. The buttons post "previous" or "next" under sendMessage, and
// handleScriptMessage moves index and builds this page again. urlImages is shown without a check,
// so it must be set, and agree with index and imgURLArr, before the first call.
void LecturePreviewVC::loadImagePages()
{
    loadHtml(QStringLiteral("<body><button type=button onclick=onClickPrevious()>上一页 </button>"
                            "<button type=button onclick=onClickNext()>下一页 </button>")
        + QStringLiteral("<img src = ") + attr(urlImages)
        + QStringLiteral(" width=100% height=auto>")
        + QStringLiteral("<script> function onClickPrevious(){"
                         "window.webkit.messageHandlers.sendMessage.postMessage('previous')}")
        + QStringLiteral(
            "function onClickNext(){window.webkit.messageHandlers.sendMessage.postMessage('next')}")
        + QStringLiteral("</script>") + QStringLiteral("</body>"));
}

void LecturePreviewVC::loadAudioPage()
{
    if (soundFile.size() < 4)
        return;
    loadHtml(QStringLiteral("<body><h3>音频文件</h3><audio controls><source src= ")
        + attr(soundFile) + QStringLiteral(" />") + QStringLiteral("</audio controls>")
        + QStringLiteral("</body>"));
}

void LecturePreviewVC::loadVideoPage()
{
    if (videoFile.size() < 4)
        return;
    loadHtml(QStringLiteral("<body><h3>视频文件</h3><video id=player width=100% height=auto "
                            "autoplay=autoplay controls><source src= ")
        + attr(videoFile) + QStringLiteral(" type=video/mp4 codecs=avc1.42E01E, mp4a.40.2")
        + QStringLiteral(" />") + QStringLiteral("</video>") + QStringLiteral("</body>"));
}

// Closes the windows listed by WKWindowVC, not just the one holding this preview. The handler
// comes off first, so the page cannot send another closeDialog meanwhile.
void LecturePreviewVC::goBack()
{
    m_delegateController->removeScriptMessageHandler(m_web, QStringLiteral("sendMessage"));
    m_web->reload();
    for (WKWindow *w : WKWindowVC::webWindows())
        w->close();
}

void LecturePreviewVC::reloadPage()
{
    spinOnce(m_refresh, QStringLiteral("pptReload"),
        [this](const QIcon &icon) { m_refresh->setIcon(icon); });
    m_web->reload();
}

void LecturePreviewVC::pageDidFinishLoading()
{
    // A title given by the caller wins over whatever the page calls itself.
    if (!documentTitle.isEmpty()) {
        m_title->setText(documentTitle);
        return;
    }
    QString title = m_web->title();
    // A page without a title of its own reads as its address.
    const QUrl url = m_web->url();
    // RemoveScheme leaves "//host/a.pdf", and mid(2) cuts the slashes to "host/a.pdf", the other
    // form in which an address can turn up as a title. A null title also gets the general name,
    // while one that is empty but not null leaves the title bar unchanged.
    if (title.isNull() || title == url.toString() || title == QLatin1String("about:blank")
        || title == url.toString(QUrl::RemoveScheme).mid(2))
        title = QStringLiteral("TaliroLumora-个性化资料");
    if (!title.isEmpty())
        m_title->setText(title);
}

void LecturePreviewVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    handleScriptMessage(name, body);
}

void LecturePreviewVC::wkDidFinishNavigation(QWebEngineView *)
{
    pageDidFinishLoading();
}

void LecturePreviewVC::handleScriptMessage(const QString &name, const QVariant &body)
{
    if (name == QLatin1String("sendMessage")) {
        if (body.typeId() != QMetaType::QString)
            return;
        const QString text = body.toString();
        if (text == QLatin1String("closeDialog")) {
            goBack();
        } else if (text == QLatin1String("previous")) {
            if (index >= 1) {
                --index;
                urlImages = imgURLArr.value(index);
                loadImagePages();
            }
        } else if (text == QLatin1String("next")) {
            // With three pictures index runs from 0 to 2: at 2, 2 + 1 < 3 fails and "next" does
            // nothing, just as "previous" does nothing at 0.
            if (index + 1 < imgURLArr.size()) {
                ++index;
                urlImages = imgURLArr.value(index);
                loadImagePages();
            }
        }
        return;
    }
    if (name != QLatin1String("downloadLearnData"))
        return;
    // The request may come as JSON text or as a ready map; both end up in this one map, and other
    // kinds of body are ignored.
    QVariantMap request;
    if (body.typeId() == QMetaType::QString) {
        const QJsonDocument doc = QJsonDocument::fromJson(body.toString().toUtf8());
        if (!doc.isObject())
            return;
        request = doc.object().toVariantMap();
    } else if (body.typeId() == QMetaType::QVariantMap) {
        request = body.toMap();
    } else {
        return;
    }
    const QVariant uri = request.value(QStringLiteral("uri"));
    // The type is kept apart from the value, because toString would turn a number into text as
    // well.
    const bool uriIsText = uri.typeId() == QMetaType::QString;
    if (request.value(QStringLiteral("key")).toString() == QLatin1String("extra_open")
        && request.value(QStringLiteral("key")).typeId() == QMetaType::QString && uriIsText) {
        // Only web addresses leave for the browser: a page cannot start a
        // local program or open a local file.
        const QUrl url(uri.toString(), QUrl::StrictMode);
        // A web address that the system fails to open is shown in a box instead; an address of
        // another kind is dropped silently.
        if (ServiceEndpoints::isWebAddress(url) && !QDesktopServices::openUrl(url))
            UnopenedAddressBox::showFor(url.toString(), this);
        return;
    }
    // Reached with any key other than extra_open, so a text uri alone is enough to start a
    // download.
    if (uriIsText) {
        download(uri.toString());
        return;
    }
    DJTipHUD::showStatus(QStringLiteral("下载地址无效"), this, 2);
}

QString LecturePreviewVC::studyResourceFilePath()
{
    // The closing slash matters: studyResourceDestination appends the file name directly.
    return AppFolders::documentsPath() + QStringLiteral("/TaliroTeacher/StudyResources/");
}

QString LecturePreviewVC::studyResourceDestination(const QString &suggested)
{
    // Only the name: a suggested "../x" or "a/b" never leaves the folder.
    const QString name
        = QFileInfo(suggested.isEmpty() ? QStringLiteral("http.xls") : suggested).fileName();
    // Only the first and last pieces are used, so "report.v2.xlsx" is saved as "report.xlsx". When
    // no piece is left, as with a suggestion ending in a slash, the current time serves as the
    // name.
    const QStringList pieces = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QString base, extension;
    if (pieces.isEmpty()) {
        base = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
        base = pieces.first();
        extension = pieces.last();
    }
    return studyResourceFilePath() + base + QLatin1Char('.') + extension;
}

void LecturePreviewVC::download(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!ServiceEndpoints::isWebAddress(url)) {
        DJTipHUD::showStatus(QStringLiteral("下载地址无效"), this, 2);
        return;
    }
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
    QNetworkReply *reply = HttpRequest::session()->get(QNetworkRequest(url));
    m_download = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        // The total is -1 when the server gives no size, and the bar then stays at 0. Multiplying
        // first keeps the fraction: 300000 of 1200000 bytes gives 250, where dividing first would
        // give 0.
        if (total > 0)
            m_progress->setValue(int(got * 1000 / total));
    });
    // The preview is the connection's context, so nothing runs once it is gone. The captured reply
    // is used, since m_download names only the latest download.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Asked for first so that each return below releases the reply; it can still be read here,
        // as deletion waits for the event loop.
        reply->deleteLater();
        m_progress->hide();
        if (reply->error() != QNetworkReply::NoError) {
            DJTipHUD::showStatus(
                HttpRequest::networkErrorMessage(HttpRequest::urlErrorCode(reply->error(), false)),
                this, 3);
            return;
        }
        const QString folder = studyResourceFilePath();
        // mkpath also succeeds when the folder already exists. After a failure the save is still
        // tried and reports its own error.
        if (!QDir().mkpath(folder)) {
            if (QWidget *key = QApplication::activeWindow())
                DJTipHUD::showStatus(
                    QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加TaliroTeacher"), key, 2);
        }
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves an earlier file of that name whole, while a finished one replaces it.
        QSaveFile file(studyResourceDestination(suggestedName(*reply)));
        if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0
            || !file.commit()) {
            DJTipHUD::showStatus(HttpRequest::networkErrorMessage(-3003), this, 3);
            return;
        }
        DJTipHUD::showStatus(
            QStringLiteral("成功下载至 文稿-TaliroTeacher-StudyResources目录"), this, 4);
    });
}

void LecturePreviewVC::webWindowWillClose()
{
    m_delegateController->removeScriptMessageHandler(m_web, QStringLiteral("sendMessage"));
    // The empty page ends any sound or video the old one was playing.
    m_web->setHtml(QString());
}
