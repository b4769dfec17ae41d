#pragma once

#include "courseware/PDFHeadBar.h"
#include "courseware/model/DocuModel.h"
#include "panels/PDFBaseView.h"
#include "web/FileWebView.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <optional>

class WebViewContentVC;
namespace ProtoMsg {
class WebViewControl;
}

// The classroom's side of a web courseware window: the teacher's actions and
// the page's shared state become room messages there.
class WebViewContentVCDelegate
{
public:
    virtual ~WebViewContentVCDelegate() = default;
    virtual void raiseWebWindow(WebViewContentVC &vc) = 0;
    // x and y in percent of the full area's width.
    virtual void moveWebWindow(WebViewContentVC &vc, double x, double y) = 0;
    virtual void sendWebViewControl(const std::optional<QString> &data, const DocuModel &model) = 0;
    virtual void closeWebWindow(WebViewContentVC &vc) = 0;
    virtual void toggleWebWindowSize(bool isScale, WebViewContentVC &vc) = 0;
    // The file record the page chose, for the whole class.
    virtual void openWebViewFile(const QVariantMap &value) = 0;
    virtual void openCourseware(const DocuModelPtr &document) = 0;
    virtual void openNextCourseware() { }
};

// A floating classroom window showing one interactive web courseware page,
// kept in step across the class: what the teacher's page shares goes out as
// web-view controls, those of the class go into the page. Data that comes
// with the window waits until the page says it is prepared. Only http and
// https pages load, and only the loaded page's origin is heard.
//
// Main thread.
class WebViewContentVC : public QObject,
                         public PDFHeadBarDelegate,
                         public PDFBaseViewMoveDelegate,
                         public WKDelegate
{
    Q_OBJECT
public:
    // The controller lives as long as its view.
    WebViewContentVC();
    ~WebViewContentVC() override;

    bool loadSucceed = false;
    QStringList waitCmdList;
    std::optional<QString> transferJSCmds;
    std::optional<QUrl> fullURL;
    std::optional<QString> originURLStr;
    QRectF originRect;
    qint32 curPage = 0;
    std::optional<QString> curFileId;
    std::optional<QString> classId;
    DocuModelPtr docuModel = std::make_shared<DocuModel>();
    WebViewContentVCDelegate *delegate = nullptr; // the classroom; cleared when it goes

    ClassFileBaseView *view() const { return m_view; }
    PDFHeadBar *headBar() const { return m_headBar; }
    FileWebView *wkView() const { return m_web; }
    WKDelegateController *delegateController() const { return m_delegateController; }
    static WebViewContentVC *controllerOf(const QWidget *view);

    bool scaleTemp() const { return m_scaleTemp; }
    // Maximise (true) or restore (false).
    void setScaleTemp(bool scaled);
    // The documents area changed: a maximised window takes the new one and
    // keeps its place among the others.
    void refitWindow();

    // The page of a window control: the window starts loading anew.
    void loadCourseware(const ProtoMsg::WebViewControl *control);
    // A web-view control of the class: a new address loads, data goes in.
    void applyWebViewControl(const ProtoMsg::WebViewControl *control);
    void handleBridgeMessage(const QString &name, const QVariant &body);
    void transferPureData();

    // A received placement, in percent of the full area's width.
    void applyRemoteFrame(double x, double y, double w, double h);
    void setClampedFrame(double x, double y, double w, double h);
    // A received close: restored, the page blanked.
    void closeFromRemote();

    // PDFHeadBarDelegate.
    void headBarScale(bool isScale) override;
    void headBarClose() override;
    void headBarReload() override;
    // PDFBaseViewMoveDelegate.
    void baseViewMoved(double x, double y, const QRectF &frame) override;
    void baseViewMouseDown() override;
    bool baseViewRefused() override;
    // WKDelegate.
    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *) override { }
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

private:
    void layoutContent();
    void bringToFront();
    void load(const QUrl &url);
    void blankPage();
    void removeView();
    void evaluate(const QString &script);
    // The class's data handed to the page's setData, and written to the console.
    void putData(const QString &data, const QString &logLabel);

    QPointer<ClassFileBaseView> m_view;
    PDFHeadBar *m_headBar = nullptr;
    FileWebView *m_web = nullptr;
    WKDelegateController *m_delegateController = nullptr;
    QTimer m_loadTimeout;
    bool m_scaleTemp = false;
    // The page's state as last put into it or shared by it. The same page
    // loaded again (the room given back after a reconnect) takes it once it
    // is prepared, as does a page still loading when the class's state came.
    std::optional<QString> m_pageState;
    bool m_stateAwaitsPage = false;
};
