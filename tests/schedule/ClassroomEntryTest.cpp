#include "FailedReplies.h"
#include "HeldService.h"
#include "ScheduleFixture.h"

#include "schedule/LessonDayPage.h"
#include "schedule/TempClassVC.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVariantAnimation>

namespace {

ScheduleDetailmodelPtr lessonOf(const QJsonObject &o)
{
    return ScheduleDetailmodel::fromJson(o);
}

class ClassroomEntry : public ScheduleFixture
{
protected:
    // Today's first lesson, on channel T at the service.
    ScheduleDetailmodelPtr firstLessonOnChannelT()
    {
        const QString id = today().at(0).toObject().value("id").toString();
        data().channels.insert(id, QStringLiteral("T"));
        return lessonOf(data().lesson(id).value());
    }
};

} // namespace

TEST_F(ClassroomEntry, ChannelTAsksTheSignatureAndHandsThePressedLessonOver)
{
    const QJsonObject json = today().at(0).toObject();
    const auto lesson = firstLessonOnChannelT();
    StudyContentVC page;
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") > 0; }));

    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));

    const auto enter = standIn.http().requestsTo("/live/classroom/goIntoClassroom");
    ASSERT_EQ(enter.size(), 1);
    EXPECT_EQ(enter[0].query().queryItemValue("arrangementId"), *lesson->tableId);
    EXPECT_EQ(enter[0].query().queryItemValue("access_token"), "tk-10001");
    const auto sig = standIn.http().requestsTo("/live/tls/signDemo");
    ASSERT_EQ(sig.size(), 1);
    EXPECT_EQ(sig[0].query().queryItemValue("loginName"), "10001");
    EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), 0);

    const ClassroomEntryData &d = opened[0];
    EXPECT_EQ(d.lesson, lesson) << "the pressed lesson, not the reply's copy";
    EXPECT_NE(d.arrangementInfoModel, lesson);
    EXPECT_EQ(d.roomId, data().classRoomInfo(json).value("pid").toInteger());
    EXPECT_FALSE(d.temporary);
    EXPECT_TRUE(Global::shared().isTRTC);
    EXPECT_TRUE(Global::shared().isStudyHubRoom);
    EXPECT_FALSE(Global::shared().isTempClass);
    EXPECT_TRUE(Preferences::shared().boolForKey(PrefKeys::channelKey));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
}

TEST_F(ClassroomEntry, ChannelSAsksTheTokenWithTheTeachersUserCode)
{
    const QJsonObject json = today().at(0).toObject();
    const QString id = json.value("id").toString();
    data().channels.insert(id, QStringLiteral("S"));
    const auto lesson = lessonOf(data().lesson(id).value());
    ScheduleContentVC page;

    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    const auto token = standIn.http().requestsTo("/live/agora/createRtcTokenAndUserInfo");
    ASSERT_EQ(token.size(), 1);
    const qint64 pid = data().classRoomInfo(json).value("pid").toInteger();
    EXPECT_EQ(token[0].json().value("userCode").toInteger(), 5001);
    EXPECT_EQ(token[0].json().value("classRoomId").toString(), QString::number(pid));
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 0);
    EXPECT_FALSE(Global::shared().isTRTC);
    EXPECT_FALSE(Preferences::shared().boolForKey(PrefKeys::channelKey));
    // A fresh credential for that room.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^006[0-9a-f]{32}$"))
                    .match(Global::shared().agoraToken)
                    .hasMatch())
        << Global::shared().agoraToken.toStdString();
    EXPECT_EQ(Global::shared().agoraTokenRoomId, QString::number(pid));
    EXPECT_FALSE(Global::shared().isStudyHubRoom);
}

TEST_F(ClassroomEntry, EveryFailureShowsItsNoticeAfterTheOverlayIsGone)
{
    const QJsonObject json = today().at(0).toObject();
    const QString id = json.value("id").toString();
    const QJsonObject info = data().classRoomInfo(json);
    const auto reply = [&](const QJsonObject &room, const char *channel, const QJsonArray &codes) {
        QJsonObject lesson = data().lesson(id).value();
        lesson.insert("channelKey", channel);
        lesson.insert("userCodeList", codes);
        QJsonObject d {{"arrangementInfo", QJsonObject {{"data", lesson}}}};
        if (!room.isEmpty())
            d.insert("classRoomInfo", QJsonObject {{"data", room}});
        return StandInReply::success(d);
    };
    const QJsonArray teacherCode {QJsonObject {{"userId", "10001"}, {"userCode", 5001}}};
    QJsonObject hugeRoom = info;
    hugeRoom.insert("pid", 2147483648.0);
    struct Case
    {
        const char *name;
        QString path;
        StandInReply scripted;
        QString expected; // empty: no notice at all
    };
    const Case cases[] = {
        {"room refused", "/live/classroom/goIntoClassroom",
            StandInReply::json(
                QJsonObject {{"success", false}, {"msg", "课堂不存在"}, {"data", QJsonObject {}}}),
            "课堂不存在"},
        {"no room record", "/live/classroom/goIntoClassroom",
            reply(QJsonObject(), "T", teacherCode), "获取房间号失败，请重试"},
        {"room number beyond 32 bits", "/live/classroom/goIntoClassroom",
            reply(hugeRoom, "T", teacherCode), "获取房间号失败，请重试"},
        {"token refused", "/live/agora/createRtcTokenAndUserInfo",
            StandInReply::failure("token error"), "获取agoraToken失败，请重试"},
        {"no user code for the teacher", "/live/classroom/goIntoClassroom",
            reply(info, "S", QJsonArray {QJsonObject {{"userCode", 7}}}),
            "哎呀，进入课室失败了，请重新加载（userCode为空)"},
    };
    ScheduleContentVC page;
    data().channels.insert(id, QStringLiteral("S"));
    const auto lesson = lessonOf(data().lesson(id).value());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DJTipHUD::dismiss();
        standIn.http().clearScripts();
        standIn.http().clearRequests();
        standIn.http().script("GET", c.path, c.scripted);
        standIn.http().script("POST", c.path, c.scripted);
        page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
        if (c.expected.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !DJLayerView::instance()->isShowing(); }));
            ASSERT_TRUE(requestsAnswered());
            EXPECT_EQ(noticeText(), QString());
            EXPECT_EQ(requestsTo("/live/agora/createRtcTokenAndUserInfo"), 0);
        } else {
            const auto [text, overlayGone] = awaitNotice();
            EXPECT_EQ(text, c.expected);
            EXPECT_TRUE(overlayGone);
        }
        EXPECT_TRUE(opened.empty());
    }

    // A failed signature goes to the key window through the request layer;
    // it blames the network only where no signature reply came.
    data().channels.insert(id, QStringLiteral("T"));
    const struct
    {
        const char *name;
        QVariant userId;
        StandInReply scripted;
        QString expected;
    } signatures[] = {
        {"no signature reply", QStringLiteral("10001"), StandInReply::success(QJsonValue(3)),
            "网络不正常，请检查您的网络"},
        {"a signature reply without one", QStringLiteral("10001"),
            StandInReply::success(QJsonObject {{"expire", 1}}),
            "哎呀，进入课室失败了，请重新加载（sig为空)"},
        {"no user", QVariant(), StandInReply::success(QJsonObject {{"sig", "s"}}),
            "哎呀，进入课室失败了，请重新加载（userId为空)"},
        {"an empty user", QString(), StandInReply::success(QJsonObject {{"sig", "s"}}),
            "哎呀，进入课室失败了，请重新加载（userId为空)"},
    };
    for (const auto &c : signatures) {
        SCOPED_TRACE(c.name);
        standIn.http().clearScripts();
        keyNotices.clear();
        Preferences::shared().setValue(c.userId, PrefKeys::userId);
        standIn.http().script("GET", "/live/tls/signDemo", c.scripted);
        page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !keyNotices.isEmpty(); }));
        EXPECT_EQ(keyNotices.last(), c.expected);
        EXPECT_FALSE(DJLayerView::instance()->isShowing());
        EXPECT_TRUE(opened.empty());
    }
    Preferences::shared().setValue(QStringLiteral("10001"), PrefKeys::userId);
}

TEST_F(ClassroomEntry, AnOpenClassroomIsLeftThroughItsOwnLeaveOrBroughtBack)
{
    const auto lesson = lessonOf(today().at(0).toObject());
    ScheduleContentVC page;
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") > 0; }));
    standIn.http().clearRequests();

    Global::shared().liveWindowCreated = true;
    answer = 1001; // "能看到"
    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(Global::shared().liveWindowCreated);

    answer = 1000; // "不能看到课室窗口"
    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(Global::shared().liveWindowCreated);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo("/live/classroom/goIntoClassroom"), 0) << "the press ends there";

    page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return opened.size() == 1; }));
}

TEST_F(ClassroomEntry, TheTemporaryClassroomShowsRefreshesAndEntersByCode)
{
    TempClassVC page;
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    const QString first = page.codeTextFiled->text();
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道T"));

    page.refreshAction();
    ASSERT_TRUE(waitUntil([&] { return page.codeTextFiled->text() != first; }));
    const auto refresh = standIn.http().requestsTo("/live/tempclassroom/refresh");
    ASSERT_EQ(refresh.size(), 1);
    EXPECT_EQ(refresh[0].query().queryItemValue("channelKey"), "T");

    page.enterRoomAction();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    const auto info = standIn.http().requestsTo("/live/tempclassroom/info");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].query().queryItemValue("inviteCode"), page.codeTextFiled->text());
    EXPECT_EQ(requestsTo("/live/tls/signDemo"), 1);
    EXPECT_TRUE(opened[0].temporary);
    EXPECT_FALSE(opened[0].lesson);
    EXPECT_EQ(opened[0].roomId, 900000 + 10001);
    EXPECT_EQ(opened[0].arrangementInfoModel->teacherId, QStringLiteral("10001"));
    EXPECT_TRUE(Global::shared().isTempClass);
    EXPECT_FALSE(Global::shared().isStudyHubRoom);

    // Channel S through the switch, then the way in asks for a token.
    page.channelBtn->click();
    ASSERT_FALSE(page.verticalSwitchV()->isHidden());
    page.didChooseChannel(false);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/updateChannel") == 1; }));
    EXPECT_EQ(
        standIn.http().requestsTo("/live/tempclassroom/updateChannel")[0].form().queryItemValue(
            "channelKey"),
        "S");
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("S"));
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道S"));
    EXPECT_EQ(awaitNotice().first, QStringLiteral("切换成功"));
    DJTipHUD::dismiss();

    page.enterRoomAction();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    const auto token = standIn.http().requestsTo("/live/agora/createRtcTokenAndUserInfo");
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(token[0].json().value("userCode").toInteger(), 5001);
    EXPECT_EQ(token[0].json().value("classRoomId").toString(), "910001");
}

// A new code asked for while the service is paused: the code shown stays and
// the failure is told; the service made the new code all the same once it
// answered, and the page comes to show it by itself. A code made meanwhile
// by a chat's invitation shows when the page comes back.
TEST_F(ClassroomEntry, TheTemporaryClassroomShowsTheCodeTheServiceHolds)
{
    TempClassVC page;
    page.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    const QString first = page.codeTextFiled->text();
    const auto held = [&] { return data().tempClassroom().value("inviteCode").toString(); };
    {
        HeldService pause(standIn.http(), QStringLiteral("/live/tempclassroom/*"), &page);
        page.refreshAction();
        EXPECT_TRUE(waitUntil([&] {
            return page.statusL->text() == QStringLiteral("获取邀请码失败，请点击刷新重试");
        }));
        EXPECT_EQ(noticeText(), QStringLiteral("获取邀请码失败，请点击刷新重试"));
        EXPECT_EQ(page.codeTextFiled->text(), first);

        pause.release();
        EXPECT_TRUE(waitUntil([&] {
            return page.codeTextFiled->text() == held() && page.statusL->text().isEmpty();
        })) << page.statusL->text().toStdString();
        EXPECT_NE(held(), first);
        ASSERT_TRUE(requestsAnswered());
    }

    page.hide();
    HttpRequest::shared().refreshTempClassroom();
    ASSERT_TRUE(requestsAnswered());
    ASSERT_NE(page.codeTextFiled->text(), held());
    page.show();
    EXPECT_TRUE(waitUntil([&] { return page.codeTextFiled->text() == held(); }));
    ASSERT_TRUE(requestsAnswered());

    // A channel the service refused: the button goes back to the one it holds.
    DJTipHUD::dismiss();
    standIn.http().script(
        "POST", "/live/tempclassroom/updateChannel", StandInReply::failure(QStringLiteral("busy")));
    page.channelBtn->click();
    page.didChooseChannel(false);
    EXPECT_EQ(awaitNotice().first, QStringLiteral("切换失败"));
    EXPECT_TRUE(waitUntil([&] { return page.channelBtn->text() == QStringLiteral("通道T"); }));
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("T"));
    ASSERT_TRUE(requestsAnswered());
}

// The switch offers the channel the service does not hold, whatever channel
// a lesson entered since left the program on; a refused switch can be asked
// again from the switch still open.
TEST_F(ClassroomEntry, TheTemporaryClassroomsSwitchSendsWhatDiffersFromTheService)
{
    const auto updates
        = [&] { return standIn.http().requestsTo("/live/tempclassroom/updateChannel"); };
    TempClassVC page;
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    ASSERT_EQ(page.channelBtn->text(), QStringLiteral("通道T"));
    // A lesson on channel S entered after the page had the service's answer.
    LessonChannel::choose(false);

    standIn.http().script(
        "POST", "/live/tempclassroom/updateChannel", StandInReply::failure(QStringLiteral("busy")));
    page.channelBtn->click();
    ASSERT_FALSE(page.verticalSwitchV()->isHidden());
    page.didChooseChannel(false);
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));
    EXPECT_EQ(awaitNotice().first, QStringLiteral("切换失败"));
    DJTipHUD::dismiss();
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道T"));
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("T"));

    // Asked again from the switch still open: it goes this time.
    ASSERT_FALSE(page.verticalSwitchV()->isHidden());
    page.didChooseChannel(false);
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 2; }));
    EXPECT_EQ(updates()[1].form().queryItemValue("channelKey"), "S");
    EXPECT_EQ(awaitNotice().first, QStringLiteral("切换成功"));
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道S"));
    EXPECT_EQ(data().tempClassroom().value("channelKey").toString(), QStringLiteral("S"));
    // The one the service holds now: nothing to send.
    page.didChooseChannel(false);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(updates().size(), 2);
}

// ⟳ asks for a code on the channel the page shows, not on the one the last
// lesson left the program on. A channel chosen while the service is paused
// is told as not known yet; once the service answers, the channel it holds
// is what the page shows and says.
TEST_F(ClassroomEntry, TheTemporaryPageSendsItsOwnChannelAndLearnsASwitchNotAnswered)
{
    TempClassVC page;
    page.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    ASSERT_EQ(page.channelBtn->text(), QStringLiteral("通道T"));
    // A lesson on channel S entered since.
    LessonChannel::choose(false);
    page.refreshAction();
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/refresh") == 1; }));
    EXPECT_EQ(standIn.http().requestsTo("/live/tempclassroom/refresh")[0].query().queryItemValue(
                  "channelKey"),
        "T");
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(data().tempClassroom().value("channelKey").toString(), QStringLiteral("T"));
    DJTipHUD::dismiss();

    {
        HeldService pause(standIn.http(), QStringLiteral("/live/tempclassroom/*"), &page);
        page.channelBtn->click();
        page.didChooseChannel(false);
        ASSERT_TRUE(
            waitUntil([&] { return noticeText() == QStringLiteral("通道是否已切换待确认"); }));
        EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道S"));
        // The service runs again and switches; the page learns it.
        pause.release();
        EXPECT_TRUE(
            waitUntil([&] { return noticeText() == QStringLiteral("切换成功，当前为通道S"); }));
        ASSERT_TRUE(requestsAnswered());
    }
    EXPECT_EQ(data().tempClassroom().value("channelKey").toString(), QStringLiteral("S"));
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道S"));
    EXPECT_EQ(Global::shared().channelKey, QStringLiteral("S"));
}

// Only a switch the service did not answer is told as unknown and learnt;
// an error status or a refusal, with its words or without, is told as
// refused. Either way the button ends on the channel the service holds.
TEST_F(ClassroomEntry, TheTemporaryPageTellsARefusedSwitchApartFromAnUnansweredOne)
{
    for (const FailedReply &r : kFailedReplies) {
        TempClassVC page;
        page.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
        ASSERT_TRUE(requestsAnswered());
        DJTipHUD::dismiss();
        scriptFailedReply(standIn.http(), "POST", "/live/tempclassroom/updateChannel", r);
        page.channelBtn->click();
        page.didChooseChannel(false);
        const QString want
            = r.unanswered ? QStringLiteral("切换失败，当前仍为通道T") : QStringLiteral("切换失败");
        EXPECT_TRUE(waitUntil([&] { return noticeText() == want; }))
            << r.name << ": " << noticeText().toStdString();
        EXPECT_TRUE(waitUntil([&] { return page.channelBtn->text() == QStringLiteral("通道T"); }))
            << r.name;
        ASSERT_TRUE(requestsAnswered());
        standIn.http().clearScripts();
    }
}

// A switch refused by a service out of reach is told as the switch's
// failure: the code asked for after it fails as well and tells nothing over
// it; the code shown stays, and the next ask finds the service.
TEST_F(ClassroomEntry, ASwitchRefusedByAServiceOutOfReachIsToldAsTheSwitchsFailure)
{
    TempClassVC page;
    page.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    const QString code = page.codeTextFiled->text();
    const int reads = requestsTo("/live/tempclassroom/get");
    standIn.http().script(
        "POST", "/live/tempclassroom/updateChannel", StandInReply::failure(QStringLiteral("busy")));
    standIn.http().script(
        "GET", "/live/tempclassroom/get", StandInReply::failure(QStringLiteral("busy")));
    page.channelBtn->click();
    page.didChooseChannel(false);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/get") == reads + 1; }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(noticeText(), QStringLiteral("切换失败"));
    EXPECT_EQ(page.statusL->text(), QString());
    EXPECT_EQ(page.codeTextFiled->text(), code);
    EXPECT_EQ(page.channelBtn->text(), QStringLiteral("通道T"));

    EXPECT_TRUE(waitUntil([&] { return requestsTo("/live/tempclassroom/get") == reads + 2; }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(page.statusL->text(), QString());
    EXPECT_EQ(page.codeTextFiled->text(), code);
}

// While the code is asked for, the page says so; the answer ends it.
TEST_F(ClassroomEntry, TheTemporaryClassroomSaysTheCodeIsBeingAsked)
{
    TempClassVC page;
    page.resize(BaseSubTabVC::mainContentWidth, BaseSubTabVC::mainContentHeight);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));
    EXPECT_TRUE(page.statusL->text().isEmpty());
    standIn.http().hold({}, QStringLiteral("/live/tempclassroom/*"));
    page.refreshAction();
    ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
    EXPECT_EQ(page.statusL->text(), QStringLiteral("正在获取邀请码..."));
    EXPECT_TRUE(page.codeTextFiled->styleSheet().contains(QStringLiteral("153")));
    standIn.http().release();
    ASSERT_TRUE(waitUntil([&] { return page.statusL->text().isEmpty(); }));
    EXPECT_EQ(page.codeTextFiled->text(), data().tempClassroom().value("inviteCode").toString());
    EXPECT_FALSE(page.codeTextFiled->styleSheet().contains(QStringLiteral("153")));
}

TEST_F(ClassroomEntry, ARefreshPressedMidTurnLeavesTheButtonUpright)
{
    TempClassVC page;
    const QImage upright = page.refreshB->icon().pixmap(15, 15).toImage();
    page.refreshAction();
    auto *turn = page.refreshB->findChild<QVariantAnimation *>();
    ASSERT_TRUE(turn);
    // The second press comes while the icon stands turned half way (set
    // here, not waited for: the turn lasts a quarter second).
    turn->setCurrentTime(turn->duration() / 2);
    ASSERT_FALSE(page.refreshB->icon().pixmap(15, 15).toImage() == upright);
    page.refreshAction();
    ASSERT_TRUE(
        waitUntil([&] { return page.refreshB->findChildren<QVariantAnimation *>().isEmpty(); }));
    EXPECT_TRUE(page.refreshB->icon().pixmap(15, 15).toImage() == upright);
}

TEST_F(ClassroomEntry, TemporaryClassroomFailures)
{
    TempClassVC page;
    ASSERT_TRUE(waitUntil([&] { return !page.codeTextFiled->text().isEmpty(); }));

    // No room number: refused, never room 0.
    standIn.http().script("GET", "/live/tempclassroom/info",
        StandInReply::success(QJsonObject {{"arrangementInfo",
            QJsonObject {{"data", QJsonObject {{"id", "t"}, {"channelKey", "T"}}}}}}));
    page.enterRoomAction();
    auto [text, overlayGone] = awaitNotice();
    EXPECT_EQ(text, QStringLiteral("获取房间号失败，请重试"));
    EXPECT_TRUE(overlayGone);
    DJTipHUD::dismiss();

    standIn.http().script(
        "GET", "/live/tempclassroom/info", StandInReply::failure(QStringLiteral("邀请码已过期")));
    page.enterRoomAction();
    ASSERT_TRUE(waitUntil([&] { return !page.statusL->text().isEmpty(); }));
    EXPECT_EQ(page.statusL->text(), QStringLiteral("邀请码已过期"));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());

    // On channel S a refused token and a lesson without the teacher's user
    // code each say the classroom was not entered; the next press enters.
    data().setTempChannel(QStringLiteral("S"));
    QJsonObject noCode = *data().tempClassroomByCode(page.codeTextFiled->text());
    QJsonObject arrangement = noCode.value("arrangementInfo").toObject();
    QJsonObject lesson = arrangement.value("data").toObject();
    lesson.insert("userCodeList", QJsonArray());
    arrangement.insert("data", lesson);
    noCode.insert("arrangementInfo", arrangement);
    const struct
    {
        const char *name;
        QByteArray method;
        const char *path;
        StandInReply scripted;
        QString expected;
    } refusals[] = {
        {"token refused", "POST", "/live/agora/createRtcTokenAndUserInfo",
            StandInReply::failure("token error"), "获取agoraToken失败，请重试"},
        {"no user code", "GET", "/live/tempclassroom/info", StandInReply::success(noCode),
            "哎呀，进入课室失败了，请重新加载（userCode为空)"},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        DJTipHUD::dismiss();
        standIn.http().script(c.method, c.path, c.scripted);
        page.enterRoomAction();
        const auto [refused, gone] = awaitNotice();
        EXPECT_EQ(refused, c.expected);
        EXPECT_TRUE(gone);
        EXPECT_TRUE(opened.empty());
    }
    DJTipHUD::dismiss();
    page.enterRoomAction();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_FALSE(Global::shared().agoraToken.isEmpty());

    page.codeTextFiled->clear();
    page.enterRoomAction();
    EXPECT_EQ(noticeText(), QStringLiteral("无邀请码，请刷新重试"));
    EXPECT_EQ(opened.size(), 1u);
}

// A page's answer takes down only the progress box that page showed: the
// temporary page's channel switch, answered once the teacher has gone on to
// a page that waits with a box of its own, leaves that box up.
TEST_F(ClassroomEntry, AnAnswerTakesDownOnlyItsOwnPagesProgressBox)
{
    TempClassVC temporary;
    ASSERT_TRUE(waitUntil([&] { return !temporary.codeTextFiled->text().isEmpty(); }));
    standIn.http().hold({}, QStringLiteral("/live/tempclassroom/*"));
    temporary.channelBtn->click();
    temporary.didChooseChannel(false);
    ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
    QWidget other;
    DJLayerView::showStatus(QStringLiteral("加载中"), &other);
    DJLayerView *box = DJLayerView::instance();
    ASSERT_EQ(box->parentView(), &other);

    standIn.http().release();
    EXPECT_EQ(awaitNotice().first, QStringLiteral("切换成功"));
    EXPECT_TRUE(box->isShowing());
    EXPECT_EQ(box->parentView(), &other);
    DJLayerView::dismissFrom(&other);
    ASSERT_TRUE(requestsAnswered());
}

// Two pages wait at once: the lesson page entering a classroom and another
// page creating a group. The entry's answers take down the lesson page's box
// only, whichever showed last: the other page's box stays, or comes back.
TEST_F(ClassroomEntry, AnEntrysAnswersLeaveAnotherPagesBoxUp)
{
    const auto lesson = firstLessonOnChannelT();
    StudyContentVC page;
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/live/course/arrangement/teacher/*") > 0; }));
    ASSERT_TRUE(requestsAnswered());
    QWidget group;
    DJLayerView *box = DJLayerView::instance();
    for (const bool groupFirst : {false, true}) {
        SCOPED_TRACE(groupFirst ? "the group's box first" : "the entry's box first");
        const size_t before = opened.size();
        if (groupFirst)
            DJLayerView::showStatus(QStringLiteral("正在创建群聊..."), &group);
        standIn.http().hold({}, QStringLiteral("/live/classroom/goIntoClassroom"));
        page.openArrangement(classBtnType::enter, lesson, nullptr, nullptr, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
        EXPECT_EQ(box->parentWidget(), &page);
        if (!groupFirst)
            DJLayerView::showStatus(QStringLiteral("正在创建群聊..."), &group);
        standIn.http().release();
        ASSERT_TRUE(waitUntil([&] { return opened.size() == before + 1; }));
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(box->isShowing());
        EXPECT_EQ(box->parentWidget(), &group);
        EXPECT_EQ(box->label()->text(), QStringLiteral("正在创建群聊..."));
        DJLayerView::dismissFrom(&group);
    }
}
