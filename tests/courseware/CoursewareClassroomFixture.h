#pragma once

// A classroom with the courseware's windows installed, entered with its
// documents: the lesson's lists and the windows they open.
#include "courseware/CoursewareDocuments.h"
#include "courseware/DocumentVC.h"

#include "ClassroomFixture.h"

#include <QTest>
#include <functional>

class CoursewareClassroomFixture : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        Courseware::install();
    }

    // Opens and enters the classroom: room and documents are then its
    // controller and its documents; false when either is missing.
    bool enterWithDocuments()
    {
        room = enter();
        if (!room)
            return false;
        documents = dynamic_cast<CoursewareDocuments *>(room->neighbours().documents.get());
        return documents != nullptr;
    }

    // Chooses the last row of the lesson's native list that `wanted` takes
    // and opens it: the row's file id, empty without such a row.
    QString openListed(const std::function<bool(const DocuModel &)> &wanted)
    {
        DocumentVC *picker = documents->documentsVC();
        int row = -1;
        for (int i = 0; i < picker->dataArr.size(); ++i) {
            if (wanted(*picker->dataArr.at(i)))
                row = i;
        }
        if (row < 0)
            return QString();
        picker->adapter()->chooseRow(row);
        QTest::mouseClick(picker->openBtn(), Qt::LeftButton);
        return picker->dataArr.at(row)->fileID;
    }

    // Leaves the classroom with the room's connection and handlers gone,
    // then opens it again: the new window, or null.
    LiveRoomWC *leaveAndOpenAgain()
    {
        room->delegate->window()->close();
        if (!waitUntil([] { return !WindowRegistry::shared().isClassroomOpen(); }))
            return nullptr;
        ZelRoomSocket::sharedSocket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        Global::shared().liveWindowCreated = false;
        room = nullptr;
        return open();
    }

    LiveRoomVC *room = nullptr;
    CoursewareDocuments *documents = nullptr;
};
