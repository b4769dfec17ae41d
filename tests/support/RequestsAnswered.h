#pragma once

// Waiting out the client's request layer. Header only: the tests that use it
// link the request layer themselves.

#include "api/HttpHandler.h"

#include "RepliesFinished.h"
#include "TestSupport.h"

#include <QNetworkAccessManager>

// True once every request the request layer had sent, with those the main
// thread had queued, has been answered and its handlers have run: a request
// that went out is then in the stand-in's record, and one that is not there
// was never sent.
inline bool requestsAnswered()
{
    return waitForQueuedWork() && waitUntil([] {
        return HttpRequest::session()->findChildren<HttpTask *>().isEmpty()
            && HttpRequest::uploadSession()->findChildren<HttpTask *>().isEmpty();
    });
}
