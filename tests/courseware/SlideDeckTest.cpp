// The slide-deck window against the stand-in's slide player: the poll's
// cycles, the player's messages, one player load per window.
#include "classroom-service/routes/SlidePlayer.h"
#include "courseware/PPTVC.h"
#include "courseware/PdfManageModel.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/PptWebView.h"

#include "PageScript.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

class SlideDeckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        deck = std::make_shared<PdfManageModel>();
        deck->type = DocumentType::ppt;
        deck->fileID = QStringLiteral("deck-1");
        deck->fileName = QStringLiteral("课堂幻灯片");
        deck->fileUrl = stand.service().httpBase() + QStringLiteral("files/1/deck.pptx");
        vc = std::make_unique<PPTVC>();
        vc->cid = deck->fileID;
        vc->originRect = QRectF(0, 0, 600, 450);
        vc->canvasSize = QSizeF(600, 400);
        vc->view()->show();
        // The tests run the poll's cycles themselves.
        vc->invalidatePPTTimer();
    }
    void TearDown() override
    {
        vc.reset();
        DocumentManager::shared().pptList.clear();
    }

    void registerDeck() { DocumentManager::shared().pptList.insert(deck->fileID, deck); }

    // The player loaded and showing page, step (without a message).
    void openPlayer(int page = 0, int step = 0)
    {
        vc->loadPPT(deck, page);
        ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->webViewReady; }));
        ASSERT_TRUE(waitUntil([&] { return js("typeof standIn").toString() == "object"; }));
        js(QStringLiteral("standIn.set(%1, %2); standIn.clear()").arg(page).arg(step));
    }

    QVariant js(const QString &script)
    {
        return runScript(vc->drawVc()->pptView()->page(), script);
    }
    QStringList calls() { return js("standIn.calls.slice()").toStringList(); }
    QPair<int, int> position()
    {
        const QVariantMap p = js("standIn.position()").toMap();
        return {p.value("page").toInt(), p.value("step").toInt()};
    }
    // One poll cycle to its end, and the clicks it sent carried out.
    QStringList cycle()
    {
        vc->excutePPTAnimaiton();
        EXPECT_TRUE(waitUntil([&] { return !vc->pollInFlight(); }));
        // The clicks went out as scripts before the one that reads them.
        EXPECT_TRUE(waitForQueuedWork());
        return calls();
    }
    void post(const QString &body)
    {
        js("window.webkit.messageHandlers.sendMessage.postMessage(" + body + ")");
    }
    bool postsHandled() { return pagePostsHandled(vc->drawVc()->pptView()->page()); }
    int playerLoads() { return int(stand.http().requestsTo(QStringLiteral("/web/office")).size()); }

    StandInTest stand;
    std::shared_ptr<PdfManageModel> deck;
    std::unique_ptr<PPTVC> vc;
};

QStringList clicks(const char *which, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("controlBtnClick(\"%1\")").arg(QLatin1String(which));
    return list;
}

} // namespace

TEST_F(SlideDeckTest, EachPollCycleAsksThePlayerAndDrivesItToTheWantedStep)
{
    struct Case
    {
        const char *name;
        int page, step; // where the player is
        int wantedPage, wantedStep;
        const char *answers; // replies put in place of the player's
        QStringList expected;
        int pageAfter, stepAfter;
    };
    const QStringList query {"getPageNum()", "getStepNum(2)"};
    const Case cases[] = {
        {"on the wanted page and step", 2, 1, 2, 1, "", query, 2, 1},
        {"three steps past the wanted one", 2, 3, 2, 0, "", query + clicks("btmLeft", 3), 2, 0},
        {"two steps short", 2, 1, 2, 3, "", query + clicks("btmRight", 2), 2, 3},
        {"on another page", 0, 2, 3, 1, "",
            QStringList {"getPageNum()", "goPage(3)", "getStepNum(3)"} + clicks("btmRight", 1), 3,
            1},
        {"a page reply that is not an object", 2, 1, 2, 0, "standIn.answer('getPageNum', 7)",
            {"getPageNum()"}, 2, 1},
        {"a page that is not whole", 2, 1, 0, 0,
            "standIn.answer('getPageNum', {curPage: 1.5, totalPage: '5'})", {"getPageNum()"}, 2, 1},
        {"a page far out of range", 2, 1, 0, 0,
            "standIn.answer('getPageNum', {curPage: 1e12, totalPage: '5'})", {"getPageNum()"}, 2,
            1},
        {"a step query answering nothing", 2, 1, 2, 3, "standIn.silence('getStepNum')", query, 2,
            1},
        {"a step that is not whole", 2, 1, 2, 3, "standIn.answer('getStepNum', 2.5)", query, 2, 1},
        {"a step given as text", 2, 1, 2, 3, "standIn.answer('getStepNum', '1')", query, 2, 1},
        // Far off: twenty clicks now, the rest in later cycles.
        {"thirty steps past", 2, 3, 2, 0, "standIn.answer('getStepNum', 30)",
            query + clicks("btmLeft", 20), 0, 0},
    };
    openPlayer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        js(QStringLiteral("standIn.reallyAnswer('getPageNum'); standIn.reallyAnswer('getStepNum');"
                          "standIn.set(%1, %2); %3; standIn.clear()")
                .arg(c.page)
                .arg(c.step)
                .arg(QLatin1String(c.answers)));
        vc->tempCurPage = c.wantedPage;
        vc->tempCurStep = c.wantedStep;
        EXPECT_EQ(cycle(), c.expected);
        EXPECT_EQ(position(), qMakePair(c.pageAfter, c.stepAfter));
    }
}

TEST_F(SlideDeckTest, OneCycleAtATimeAndNoneBeforeThePlayerHasLoaded)
{
    vc->excutePPTAnimaiton();
    EXPECT_FALSE(vc->pollInFlight()); // nothing loaded yet

    openPlayer(1, 0);
    vc->tempCurPage = 2;
    vc->tempCurStep = 2;
    // A second tick while the first waits for the player does nothing.
    vc->excutePPTAnimaiton();
    vc->excutePPTAnimaiton();
    EXPECT_TRUE(waitUntil([&] { return !vc->pollInFlight(); }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(calls(),
        QStringList({"getPageNum()", "goPage(2)", "getStepNum(2)"}) + clicks("btmRight", 2));
    EXPECT_EQ(vc->curJSPage, 1);
    EXPECT_EQ(vc->curJSStep, 0);

    // The running poll takes the player where the classroom wants it.
    vc->tempCurPage = 3;
    vc->tempCurStep = 1;
    vc->startPPTTimer();
    EXPECT_TRUE(waitUntil([&] { return position() == qMakePair(3, 1); }));
}

TEST_F(SlideDeckTest, ThePlayersMessagesMoveTheCanvasButNotTheClassroomsStep)
{
    registerDeck();
    deck->curPage = 2;
    deck->curStep = 2;
    openPlayer(2, 2);
    ASSERT_EQ(playerLoads(), 1);
    EXPECT_EQ(vc->drawVc()->drawCid, "2@deck-1");

    // One step short of the classroom's step: exactly one click forward.
    js("standIn.set(2, 1)");
    post("{totalPage: '5', curPage: 2, curStep: 1}");
    EXPECT_TRUE(waitUntil([&] { return position() == qMakePair(2, 2); }));
    ASSERT_TRUE(postsHandled());
    EXPECT_EQ(calls(), clicks("btmRight", 1));
    EXPECT_EQ(deck->curStep, 2);
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/5");

    // A page of its own: record, page bar and canvas follow; no new load.
    js("standIn.clear()");
    js("standIn.set(3, 0)");
    deck->curStep = 0;
    post("{totalPage: '7', curPage: 3, curStep: 0}");
    EXPECT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "3@deck-1"; }));
    EXPECT_EQ(deck->curPage, 3);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "4");
    EXPECT_EQ(vc->currentPage, 3);
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/7");
    ASSERT_TRUE(postsHandled());
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(playerLoads(), 1);

    // Totals that are not whole decimal texts, pages that are not numbers,
    // and bodies that are not objects change nothing.
    for (const char *body :
        {"{totalPage: 9, curPage: 3, curStep: 0}", "{totalPage: '9.5', curPage: '1', curStep: 0}",
            "{totalPage: '-9', curPage: 1.5, curStep: 0}", "[3, 4]", "'next'"}) {
        post(QString::fromLatin1(body));
    }
    ASSERT_TRUE(postsHandled());
    EXPECT_EQ(vc->bottomBar()->pageAllLabel()->text(), "/7");
    EXPECT_EQ(deck->curPage, 3);
    EXPECT_TRUE(calls().isEmpty());

    // A window whose deck went away only takes the total.
    DocumentManager::shared().pptList.clear();
    post("{totalPage: '6', curPage: 1, curStep: 4}");
    EXPECT_TRUE(waitUntil([&] { return vc->bottomBar()->pageAllLabel()->text() == "/6"; }));
    ASSERT_TRUE(postsHandled());
    EXPECT_EQ(deck->curPage, 3);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(SlideDeckTest, ThePlayerLoadsOncePerWindowFromItsDecksAddress)
{
    // A deck whose address holds Chinese characters travels encoded and
    // arrives whole.
    deck->fileUrl = stand.service().httpBase() + QStringLiteral("files/1/课堂 幻灯片.pptx");
    deck->curPage = 1;
    openPlayer(1, 0);
    const auto loads = stand.http().requestsTo(QStringLiteral("/web/office"));
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().query().queryItemValue("furl", QUrl::FullyDecoded), deck->fileUrl);
    EXPECT_EQ(loads.first().query().queryItemValue("sn"), "1");
    EXPECT_EQ(loads.first().query().queryItemValue("syn"), "true");

    deck->curPage = 2;
    vc->loadPPT(deck, 2);
    EXPECT_EQ(vc->drawVc()->drawCid, "2@deck-1");
    ASSERT_TRUE(postsHandled());
    EXPECT_EQ(playerLoads(), 1);

    // The page count, asked of the player.
    vc->refreshNum();
    EXPECT_TRUE(waitUntil([&] {
        return vc->bottomBar()->pageAllLabel()->text()
            == "/" + QString::number(SlidePlayer::kDeckSteps.size());
    }));
}

TEST_F(SlideDeckTest, AFailedPlayerLoadLeavesThePollIdle)
{
    // Nothing listens there.
    qputenv("TALIRO_WEB_BASE", "http://127.0.0.1:1/web/");
    QSignalSpy finished(vc->drawVc()->pptView(), &QWebEngineView::loadFinished);
    vc->loadPPT(deck, 0);
    EXPECT_TRUE(vc->drawVc()->webHasRequest);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(vc->drawVc()->webViewReady);
    vc->excutePPTAnimaiton();
    EXPECT_FALSE(vc->pollInFlight());
}

TEST(SlideDeckTotals, OnlyWholeDecimalTextsSetTheTotal)
{
    PPTVC vc;
    vc.setTotalPageText(QStringLiteral("12"));
    for (const char *text : {"", "3.5", "-2", "abc", " 4", "4 ", "99999999999"})
        vc.setTotalPageText(QString::fromLatin1(text));
    EXPECT_EQ(vc.bottomBar()->allPageNum, 12);
}
