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
// the request layer gives up on it soon, tells its network notice over
// `noticeView` as the program tells it over the key window, and pages ask
// again soon. release() (or the end) answers what was held; from then on
// requests keep the usual time, which a busy machine may need.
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
            [] { DJLayerView::dismiss(); }});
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
        HttpRequest::setTimeoutsForTesting(scaledMs(300), 0);
        m_http.hold({}, path);
    }
    void release()
    {
        m_http.release();
        HttpRequest::setTimeoutsForTesting(0, 0);
    }

private:
    StandInHttpServer &m_http;
    QPointer<QWidget> m_view;
};
