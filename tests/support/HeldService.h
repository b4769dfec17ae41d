#pragma once

// The stand-in paused for the request layer. Header only: the tests that use
// it link the request layer and the notices themselves.

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"

#include "TestSupport.h"

#include <QPointer>
#include <QWidget>

// While it lives, what the client sends to `path` (as StandInHttpServer::hold
// matches it) is taken in and left unanswered, as a paused service leaves it;
// the request layer gives up on those requests soon (others keep their
// usual time, which a busy machine may need), tells its network notice over
// `noticeView` as the program tells it over the key window, takes down only
// the loading box of the view a request was sent for, and pages ask again
// soon. release() (or the end) answers what was held.
class HeldService
{
public:
    HeldService(StandInHttpServer &http, const QString &path, QWidget *noticeView)
        : m_http(http)
        , m_view(noticeView)
    {
        HttpRequest::setUiHooks({[view = m_view](const QString &t) {
                                     if (view)
                                         DJTipHUD::showStatus(t, view);
                                 },
            &DJLayerView::dismissFrom});
        ReadRetry::retryMs = 50;
        hold(path);
    }
    ~HeldService()
    {
        release();
        HttpRequest::setUiHooks({});
        ReadRetry::retryMs = 3000;
    }
    HeldService(const HeldService &) = delete;
    HeldService &operator=(const HeldService &) = delete;

    // Held again, after a release.
    void hold(const QString &path)
    {
        HttpRequest::setPathTimeoutForTesting(path, scaledMs(300));
        m_http.hold({}, path);
    }
    // How many held requests whose client still waited got their answer.
    int release()
    {
        HttpRequest::setPathTimeoutForTesting({}, 0);
        return m_http.release();
    }

private:
    StandInHttpServer &m_http;
    QPointer<QWidget> m_view;
};
