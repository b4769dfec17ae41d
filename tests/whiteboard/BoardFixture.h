#pragma once

#include "model/RecordingSink.h"
#include "signalling/ZelRoomSocket.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <gtest/gtest.h>

// A canvas controller on a recording sink, laid out at a known width.
class BoardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalNotesDB::shared().clearAll();
        vc = std::make_unique<DrawingVC>(nullptr, &sink);
    }
    void TearDown() override
    {
        vc.reset();
        LocalNotesDB::shared().clearAll();
    }

    // A canvas of the given id and width (the main board is 50 widths tall).
    DrawingView &show(const QString &cid, int width = 1000, int height = 600)
    {
        vc->drawCid = cid;
        vc->resize(width + 20, height);
        vc->setupCanvas();
        DrawingView *view = vc->drawView();
        view->resize(width, cid == QStringLiteral("5000") ? width * 50 : height);
        return *view;
    }

    ZelRoomSocket &socket() { return ZelRoomSocket::sharedSocket(); }

    template<typename M> static M msg(const char *cid, const char *lid)
    {
        M m;
        m.set_cid(cid);
        m.set_lid(lid);
        return m;
    }

    RecordingSink sink;
    std::unique_ptr<DrawingVC> vc;
};
