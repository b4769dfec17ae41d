#pragma once

#include "RequestsAnswered.h"
#include "api/HttpHandler.h"
#include "api/LessonChannel.h"
#include "api/TempClassroomChannel.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/ServiceData.h"
#include "core/Preferences.h"
#include "schedule/LessonEntry.h"
#include "schedule/Schedule.h"
#include "schedule/model/ClassroomHandOver.h"
#include "schedule/model/LessonWindows.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

// The schedule against the stand-in, signed in as its teacher, with every
// window the pages would open recorded instead.
class ScheduleFixture : public ::testing::Test
{
protected:
    // As a member it exists before SetUp and outlasts TearDown, which still waits for its replies.
    StandInTest standIn;
    std::vector<ClassroomEntryData> opened;
    int leaves = 0;
    std::vector<PreviewRequest> previews;
    std::vector<QUrl> browsed;
    std::vector<std::pair<QString, QString>> played;
    // The request layer's own messages land here and not in DJTipHUD, so noticeText() does not
    // show them.
    QStringList keyNotices;
    // One entry for each question asked, holding the answer given to it.
    std::vector<int> asked;
    int answer = 1001;

    void SetUp() override
    {
        // The same id is spelled out in the request paths that tests expect.
        Preferences::shared().setValue(QStringLiteral("10001"), PrefKeys::userId);
        Preferences::shared().setValue(QStringLiteral("tk-10001"), PrefKeys::userToken);
        // Has to come before the recorders: run after them, it would put the program's browser
        // back.
        Schedule::install();
        TempClassroomChannel::setReader([] { return Global::shared().channelKey; });
        LessonWindows::setBrowser([this](const QUrl &u) {
            browsed.push_back(u);
            // True reports the address as opened.
            return true;
        });
        LessonWindows::setPreview([this](const PreviewRequest &r) { previews.push_back(r); });
        LessonWindows::setPlayer(
            [this](const QString &p, const QString &t) { played.emplace_back(p, t); });
        ClassroomHandOver::setOpener([this](const ClassroomEntryData &d) { opened.push_back(d); });
        ClassroomHandOver::setLeave([this] { ++leaves; });
        LessonEntry::setAskForTesting([this](QWidget *) {
            asked.push_back(answer);
            return answer;
        });
        HttpRequest::setUiHooks(
            {[this](const QString &t) { keyNotices.append(t); }, &DJLayerView::dismissFrom});
        // Values left by an earlier test would carry over; a liveWindowCreated still true, for
        // one, keeps the channel switch from opening.
        Global &g = Global::shared();
        g.liveWindowCreated = false;
        g.channelKey = QStringLiteral("T");
        g.isTRTC = false;
        g.agoraToken.clear();
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    void TearDown() override
    {
        // A page loads its day as it opens; a request still running when the
        // program ends is left unfreed by Qt's network thread.
        EXPECT_TRUE(requestsAnswered());
        // The lambdas captured this fixture, which is destroyed after the test, so none may stay
        // installed.
        ClassroomHandOver::setOpener({});
        ClassroomHandOver::setLeave({});
        LessonWindows::setBrowser({});
        LessonWindows::setPreview({});
        LessonWindows::setPlayer({});
        LessonEntry::setAskForTesting({});
        LessonChannel::setHooks({});
        TempClassroomChannel::setReader({});
        HttpRequest::setUiHooks({});
        Global::shared().liveWindowCreated = false;
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
    }

    ServiceData &data() { return ServiceData::of(standIn.service()); }

    // The stand-in's lessons of today, in its order.
    QJsonArray today() { return data().lessonsOn(QDate::currentDate()); }

    QJsonObject lessonWhere(const std::function<bool(const QJsonObject &)> &pred)
    {
        // Goes from 14 days ago through today, oldest first, and returns the first match. Later
        // days are not searched, and no match gives an empty object.
        for (QDate d = QDate::currentDate().addDays(-14); d <= QDate::currentDate();
             d = d.addDays(1))
            for (const auto &v : data().lessonsOn(d))
                if (pred(v.toObject()))
                    return v.toObject();
        return {};
    }

    // The path may end in * to count requests for any day or month.
    int requestsTo(const QString &path) { return standIn.http().requestsTo(path).size(); }

    // The notice shown now over a page, when one shows.
    static QString noticeText()
    {
        auto *hud = DJTipHUD::instance();
        return hud->displaying() ? hud->label()->text() : QString();
    }

    // Waits for a notice and answers it, with whether the overlay had gone.
    std::pair<QString, bool> awaitNotice(int timeoutMs = kWaitMs)
    {
        bool overlayGone = false;
        waitUntil(
            [&] {
                if (noticeText().isEmpty())
                    return false;
                // Noted at the moment the notice is first seen, since an overlay that goes later
                // would hide a wrong order.
                overlayGone = !DJLayerView::instance()->isShowing();
                return true;
            },
            timeoutMs);
        // After a timeout without a notice this is an empty text and false.
        return {noticeText(), overlayGone};
    }
};
