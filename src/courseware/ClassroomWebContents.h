#pragma once

#include "classroom/ClassroomNeighbours.h"
#include "courseware/WebViewContentVC.h"

#include <QPointer>
#include <functional>

class LiveRoomVC;

// One classroom's web courseware windows: made and loaded by window control,
// given the class's web-view controls, and the sender of the teacher's
// window and page events.
//
// Main thread.
class ClassroomWebContents : public ClassroomWebContent, public WebViewContentVCDelegate
{
public:
    explicit ClassroomWebContents(LiveRoomVC &room);
    ~ClassroomWebContents() override;
    ClassroomWebContents(const ClassroomWebContents &) = delete;
    ClassroomWebContents &operator=(const ClassroomWebContents &) = delete;

    // The window registered under wid, or none.
    static WebViewContentVC *find(const QString &wid);

    // ClassroomWebContent.
    BaseWindowView *createWebContent(LiveRoomVC &room, const QString &wid, const QString &title,
        const std::optional<QString> &cid, const QString &classId) override;
    bool loadCourseware(const QString &wid, const ProtoMsg::WebViewControl &control) override;
    void reopenWebContent(const QString &wid, const QRectF &frame) override;
    void receiveWebViewCtrl(const ProtoMsg::WebViewControl &msg) override;

    // WebViewContentVCDelegate.
    void raiseWebWindow(WebViewContentVC &vc) override;
    void moveWebWindow(WebViewContentVC &vc, double x, double y) override;
    void sendWebViewControl(const std::optional<QString> &data, const DocuModel &model) override;
    void closeWebWindow(WebViewContentVC &vc) override;
    void toggleWebWindowSize(bool isScale, WebViewContentVC &vc) override;
    void openWebViewFile(const QVariantMap &value) override;
    void openCourseware(const DocuModelPtr &document) override;

    // Who opens a file record a page chose for the whole class; unset: the
    // classroom's own cloud-drive opening.
    static inline std::function<void(LiveRoomVC &, const QVariantMap &)> openWebViewFileHandler;

    // Registers the web windows' part of window control.
    static void install();

private:
    QPointer<LiveRoomVC> m_room;
};
