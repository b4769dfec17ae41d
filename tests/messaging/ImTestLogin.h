#pragma once

#include "ImFakeSession.h"
#include "TestSupport.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/chatlist/ChatViewAdapter.h"

#include <QLabel>

#include <gtest/gtest.h>

inline V2TIMManager &im()
{
    return V2TIMManager::sharedInstance();
}

// The notice on screen, empty when none shows.
inline QString shownNotice()
{
    DJTipHUD *hud = DJTipHUD::instance();
    return hud->displaying() ? hud->label()->text() : QString();
}

// The IM layer over its in-memory service, logged in as the teacher "t1".
class ImFakeLogin : public ImFakeSession
{
public:
    ImFakeLogin() { EXPECT_TRUE(loggedIn()); }

    // True once the fake's answers so far have come and asked for nothing
    // more: it answers on the next turn of the loop and the IM layer hands
    // the answer on at the turn after, so two turns that add no call leave
    // nothing of it pending, however slow the build.
    bool settled()
    {
        for (;;) {
            // A file being read for an upload answers from another thread.
            if (!waitUntil([this] { return fake->uploading() == 0; }))
                return false;
            const qsizetype before = fake->calls().size();
            if (!waitForQueuedWork() || !waitForQueuedWork())
                return false;
            if (fake->calls().size() == before)
                return true;
        }
    }
};

// A text message's element as the IM layer takes it.
inline QJsonObject text(const QString &t)
{
    return {{"elemType", 1}, {"text", t}};
}

// The texts of the text messages a chat list shows, in order.
inline QStringList texts(const ChatViewAdapter &adapter)
{
    QStringList out;
    for (const ChatlistModelPtr &m : adapter.items())
        if (m)
            if (const auto *t = std::get_if<V2TIMTextElem>(&m->timElem))
                out << t->text;
    return out;
}
