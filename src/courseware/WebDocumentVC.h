#pragma once

#include "app/controls/CloudTopTabView.h"
#include "app/helpers/PickGate.h"
#include "app/shell/BaseVC.h"
#include "courseware/model/DocuModel.h"
#include "web/FileWebView.h"

#include <QPointer>
#include <QVariantMap>

class CloseButton;
class QPushButton;
class QScrollArea;
class WKDelegateController;

// The classroom controller's side of the web document viewer.
class WebDocumentDelegate
{
public:
    virtual ~WebDocumentDelegate() = default;
    // False when nothing was opened.
    virtual bool openCourseware(const DocuModelPtr &document) = 0;
    // A page failed or the teacher asked for the native list.
    virtual void webDocumentFailed() = 0;
};

// The classroom's web document viewer: the lesson's personalised material,
// the teacher's resource library and the first student's diagnostic reports,
// side by side in one strip scrolled by the tab bar. A file chosen on a page
// is opened in class through the delegate.
//
// Main thread.
class WebDocumentVC : public BaseVC, public WKDelegate, public CloudTopViewDelegate
{
    Q_OBJECT
public:
    explicit WebDocumentVC(bool studyHubRoom, QWidget *parent = nullptr);
    ~WebDocumentVC() override;

    QString studentId;
    QString studentName;
    QString arrangementId;
    QString courseId;
    QString segmentId;
    QString tableId;
    QString selectURL;
    DocuModelPtr docuModel = std::make_shared<DocuModel>();
    WebDocumentDelegate *delegate = nullptr;

    bool leftWebOpened = false;
    bool middleWebOpened = false;
    bool rightWebOpened = false;

    FileWebView *wkView() const { return m_left; }
    FileWebView *middleWebV() const { return m_middle; }
    FileWebView *rightWkView() const { return m_right; }
    CloudTopTabView *topTapBar() const { return m_tabs; }
    QWidget *blackBagView() const { return m_cover; }
    QPushButton *nativeButton() const { return m_nativeButton; }
    // The horizontal offset of the strip: 0, one or two pane widths.
    int scrollOffset() const;

    // Builds the panes and loads the left page.
    void layoutPanes();
    void didChooseTab(int tag) override;
    void refreshAction();
    void openNativeList();
    void closeWindow();
    // False when nothing was opened.
    bool openDocument(const QVariantMap &value);
    void releaseWebViews();

    // The page addresses, from the stored credentials; empty when one is
    // missing.
    QString leftAddress() const;
    QString middleAddress() const;
    QString rightAddress() const;

    // WKDelegate.
    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *view) override;
    void wkDidFailNavigation(QWebEngineView *view) override;
    void wkDidFailProvisionalNavigation(QWebEngineView *view) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FileWebView *makePane(bool black);
    void load(FileWebView *view, const QString &address);
    void scrollTo(int x);
    void layoutStrip();
    static bool hasCredentials();

    bool m_studyHub = false;
    PickGate m_pick;
    WKDelegateController *m_delegateController = nullptr;
    QScrollArea *m_scrollBase = nullptr;
    QWidget *m_docView = nullptr;
    FileWebView *m_left = nullptr;
    FileWebView *m_middle = nullptr;
    FileWebView *m_right = nullptr;
    CloudTopTabView *m_tabs = nullptr;
    QWidget *m_cover = nullptr;
    QPushButton *m_closeButton = nullptr;
    CloseButton *m_refreshBtn = nullptr;
    QPushButton *m_nativeButton = nullptr;
};
