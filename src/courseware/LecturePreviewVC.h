#pragma once

#include "api/ScheduleDetailmodel.h"
#include "app/shell/BaseVC.h"
#include "web/FileWebView.h"
#include "web/WKWindow.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class WKDelegateController;

// One piece of teaching material as a web page in the web window: a lecture,
// a paper, an office document, page images, a sound, a video, a study report
// or a student's study resources. Pages can page through the images, close
// the window and download a study resource into Documents.
//
// Main thread.
class WebTitleBar;
class LecturePreviewVC : public BaseVC, public WebWindowContent, public WKDelegate
{
    Q_OBJECT
public:
    explicit LecturePreviewVC(QWidget *parent = nullptr);
    ~LecturePreviewVC() override;

    // Opens it alone in a new web window, centred or where the window was
    // made, when loader, run on it first, answers true; otherwise nothing
    // shows and nothing is left. Answers the window's controller, or nothing.
    static WKWindowVC *openInWindow(
        const std::function<bool(LecturePreviewVC &)> &loader, bool centred = true);

    QStringList imgURLArr;
    int index = 0;
    QString courseId;
    QString paperId;
    QString documentFileUrl;
    QString nonSSLDocumentFileUrl;
    QString urlImages;
    QString soundFile;
    QString videoFile;
    QString studyOrCheck = QStringLiteral("studyreport");
    QString classId;
    // The name the opener knows the document by (a drive file's): the title
    // instead of the page's own, which for a file is its name on the server.
    QString documentTitle;

    FileWebView *wkView() const { return m_web; }
    QLabel *titleLabel() const { return m_title; }
    QProgressBar *progressIndicator() const { return m_progress; }

    void loadCoursewarePreview();
    void loadPaperPreview();
    void loadDocumentPreview();
    void loadNonSSLDocument();
    void loadStudyReport();
    void loadStudyResources(const ScheduleDetailmodel &lesson, const QString &studentId);
    void loadImagePages();
    void loadAudioPage();
    void loadVideoPage();

    void goBack();
    void reloadPage();
    void pageDidFinishLoading();
    void handleScriptMessage(const QString &name, const QVariant &body);

    // Where a downloaded study resource goes: the folder under Documents and
    // the file name made from the one the server suggests.
    static QString studyResourceFilePath();
    static QString studyResourceDestination(const QString &suggestedName);

    // WebWindowContent.
    void webWindowWillClose() override;
    // WKDelegate.
    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *view) override;
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load(const QString &address);
    void loadHtml(const QString &html);
    void download(const QString &uri);

    WKDelegateController *m_delegateController = nullptr;
    FileWebView *m_web = nullptr;
    WebTitleBar *m_titleBack = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_refresh = nullptr;
    QProgressBar *m_progress = nullptr;
    QPointer<QNetworkReply> m_download;
};
