// A slide deck in class against the stand-in: the teacher opens the
// lesson's deck, the room answers the step and page buttons with the deck's
// new position for everybody, and the window drives its player there.
#include "PageScript.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom-service/routes/SlidePlayer.h"
#include "classroom-service/signalling/DeckStudent.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/PPTVC.h"
#include "courseware/PdfManageModel.h"
#include "media/BaseWindowView.h"
#include "whiteboard/DrawingLayer.h"
#include "whiteboard/PptWebView.h"

#include "CoursewareClassroomFixture.h"
#include "PageTurnFrames.h"
#include "RoomAwayPresses.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTest>
#include <QWebEnginePage>

namespace {

class SlideDeckInClassTest : public CoursewareClassroomFixture
{
protected:
    QVariant js(PPTVC *vc, const QString &script)
    {
        return runScript(vc->drawVc()->pptView()->page(), script);
    }
    QPair<int, int> position(PPTVC *vc)
    {
        const QVariantMap p = js(vc, "standIn.position()").toMap();
        return {p.value("page", -1).toInt(), p.value("step", -1).toInt()};
    }
    int playerLoads() { return int(stand.http().requestsTo(QStringLiteral("/web/office")).size()); }

    // True once the player shows the page and step.
    bool shows(PPTVC *vc, int page, int step)
    {
        return waitUntil([&] { return position(vc) == qMakePair(page, step); });
    }

    // The deck's window, once the room has made it, and the deck's record;
    // null when there is none.
    static PPTVC *deckWindow(const QString &cid, PdfManageModelPtr &record)
    {
        if (!waitUntil([&] { return bool(record = PPTVC::record(cid)); })) {
            ADD_FAILURE() << "no record of the deck " << cid.toStdString();
            return nullptr;
        }
        return qobject_cast<PPTVC *>(record->pdfVC.data());
    }
    // The lesson's deck, chosen in the native list, and its window.
    PPTVC *openLessonDeck(QString &cid, PdfManageModelPtr &record)
    {
        documents->openDocumentList();
        cid = openListed([](const DocuModel &d) { return d.fileName.endsWith(".pptx"); });
        if (cid.isEmpty()) {
            ADD_FAILURE() << "no deck in the list";
            return nullptr;
        }
        return deckWindow(cid, record);
    }

    // The classroom entered, with the lesson's deck open and its page ready.
    PPTVC *enterWithReadyDeck(QString &cid)
    {
        if (!enterWithDocuments()) {
            ADD_FAILURE() << "the classroom did not enter";
            return nullptr;
        }
        PdfManageModelPtr record;
        PPTVC *vc = openLessonDeck(cid, record);
        if (vc && !waitUntil([&] { return vc->drawVc()->webViewReady; })) {
            ADD_FAILURE() << "the deck's page never became ready";
            return nullptr;
        }
        return vc;
    }

    // A deck's control from the room, of the given type.
    void receive(ProtoMsg::PptControl &msg, ProtoMsg::PptControlType type)
    {
        msg.set_controltype(type);
        room->receivePPTControlMsg(ZelRoomSocket::sharedSocket(), &msg);
    }
    // The deck's controls and page steps the teacher has sent.
    size_t deckFramesSent()
    {
        return size_t(server().receivedOf(2, ProtoMsg::PPT_CONTROL).size()
            + server().receivedOf(2, ProtoMsg::PPT_CONTROL_PAGE_STEP).size());
    }

    // The slide the player shows, in the canvas controller's points, once
    // the player has taken the slide view's current size; empty when it
    // does not.
    QRectF slideOnCanvas(PPTVC *vc)
    {
        PptWebView *web = vc->drawVc()->pptView();
        QVariantMap slide;
        const bool laidOut = waitUntil([&] {
            slide = js(vc, "standIn.slide()").toMap();
            return slide.value("vw").toInt() == web->width()
                && slide.value("vh").toInt() == web->height();
        });
        if (!laidOut)
            return {};
        const QPointF origin = web->mapTo(vc->drawVc(), QPoint(0, 0));
        return QRectF(origin.x() + slide.value("x").toDouble(),
            origin.y() + slide.value("y").toDouble(), slide.value("w").toDouble(),
            slide.value("h").toDouble());
    }
    // Where the canvas's stroke starts, in the canvas controller's points,
    // once it shows one (after a repaint from the notes, too).
    static std::optional<QPointF> strokeStart(PPTVC *vc)
    {
        DrawingView *canvas = vc->drawVc()->drawView();
        std::shared_ptr<DrawingLayer> stroke;
        const bool shown = waitUntil([&] {
            for (const auto &item : canvas->tempAllLayerArr()) {
                if (auto layer = std::dynamic_pointer_cast<DrawingLayer>(item);
                    layer && !layer->pointsArr.isEmpty())
                    stroke = layer;
            }
            return bool(stroke);
        });
        if (!shown)
            return std::nullopt;
        const QPointF p = stroke->pointsArr.first() * canvas->scale();
        return QPointF(canvas->mapTo(vc->drawVc(), QPoint(0, 0))) + p;
    }
};

} // namespace

TEST_F(SlideDeckInClassTest, TheDeckFollowsTheRoomsAnswersToItsButtons)
{
    ASSERT_TRUE(enterWithDocuments());

    SignallingStudent student(studentLogin(QStringLiteral("deck-student")));
    ASSERT_TRUE(connectStudent(student));

    QString cid;
    PdfManageModelPtr record;
    PPTVC *vc = openLessonDeck(cid, record);
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(BaseWindowView::windowList().value(cid), vc->view());
    EXPECT_EQ(vc->view()->winType, BaseWindowViewType::ppt_w);
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), "课堂幻灯片.pptx");
    EXPECT_EQ(vc->drawVc()->drawCid, "0@" + cid);
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->webViewReady; }));
    EXPECT_EQ(playerLoads(), 1);
    EXPECT_TRUE(vc->resetBtn()->isVisibleTo(vc->view()));

    // The open carried no total: the player's own count comes 5 s later.
    ASSERT_TRUE(waitUntil(
        [&] { return vc->bottomBar()->allPageNum == int(SlidePlayer::kDeckSteps.size()); }));

    const auto stepsAnswered = [&](int page, int step) {
        return waitUntil([&] {
            const auto answers = student.messages<ProtoMsg::PptControl>(2, ProtoMsg::PPT_CONTROL);
            return !answers.isEmpty() && answers.last().currentpage() == page
                && answers.last().currentstep() == step && vc->tempCurPage == page
                && vc->tempCurStep == step && position(vc) == qMakePair(page, step);
        });
    };

    // Next step: asked of the room, which answers everybody.
    QTest::mouseClick(vc->nextStepBtn(), Qt::LeftButton);
    ASSERT_TRUE(stepsAnswered(0, 1));
    const auto steps = sent<ProtoMsg::PptControlPageStep>(2, ProtoMsg::PPT_CONTROL_PAGE_STEP);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].pptcontrolpagesteptype(), ProtoMsg::PCPS_NEXT_STEP);
    EXPECT_EQ(steps[0].cid(), cid.toStdString());
    EXPECT_EQ(steps[0].uri(), record->fileUrl.toStdString());
    EXPECT_EQ(record->curStep, 1);

    // The page bar's next page, a typed page, a step back across a page.
    vc->bottomBar()->nextPageAction();
    ASSERT_TRUE(stepsAnswered(1, 0));
    EXPECT_TRUE(waitUntil([&] { return vc->drawVc()->drawCid == "1@" + cid; }));
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "2");
    documents->coursewarePageChanged(3, vc);
    ASSERT_TRUE(stepsAnswered(3, 0));
    QTest::mouseClick(vc->previousStepBtn(), Qt::LeftButton);
    ASSERT_TRUE(stepsAnswered(2, SlidePlayer::kDeckSteps[2]));
    const auto all = sent<ProtoMsg::PptControlPageStep>(2, ProtoMsg::PPT_CONTROL_PAGE_STEP);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1].pptcontrolpagesteptype(), ProtoMsg::PCPS_NEXT_PAGE);
    EXPECT_EQ(all[2].pptcontrolpagesteptype(), ProtoMsg::PCPS_GOTO_PAGE);
    EXPECT_EQ(all[2].currentpage(), 3);
    EXPECT_EQ(all[3].pptcontrolpagesteptype(), ProtoMsg::PCPS_LAST_STEP);
    EXPECT_EQ(playerLoads(), 1);

    // Reload: the room relays it, the player page loads again and is
    // driven back to where the class is.
    vc->headBar()->reloadAction();
    ASSERT_TRUE(waitUntil([&] { return playerLoads() == 2; }));
    ASSERT_TRUE(shows(vc, 2, SlidePlayer::kDeckSteps[2]));

    // Reset is told to the room and changes nothing here.
    QTest::mouseClick(vc->resetBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        const auto controls = student.messages<ProtoMsg::PptControl>(2, ProtoMsg::PPT_CONTROL);
        return controls.last().controltype() == ProtoMsg::PCT_RESET;
    }));
    const auto controls = sent<ProtoMsg::PptControl>(2, ProtoMsg::PPT_CONTROL);
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0].controltype(), ProtoMsg::PCT_REFRESH);
    EXPECT_EQ(controls[1].controltype(), ProtoMsg::PCT_RESET);
    EXPECT_EQ(controls[1].uri(), record->fileUrl.toStdString());
    // The room's copy to the teacher has come and been handled.
    ASSERT_TRUE(handledSoFar());
    EXPECT_EQ(vc->tempCurPage, 2);
    EXPECT_EQ(vc->tempCurStep, SlidePlayer::kDeckSteps[2]);
    EXPECT_TRUE(waitUntil([&] {
        return record->curPage == 2 && position(vc) == qMakePair(2, SlidePlayer::kDeckSteps[2]);
    }));

    // Closing stops the poll; opening again shows the same window, polling.
    QTest::mouseClick(vc->headBar()->closeBtn(), Qt::LeftButton);
    EXPECT_FALSE(vc->view()->parentWidget());
    EXPECT_FALSE(vc->pptTimer);
    ASSERT_TRUE(waitUntil([&] {
        const auto windows = student.messages<ProtoMsg::WindowControl>(5, ProtoMsg::WINDOW_CONTROL);
        return windows.last().windowstatus() == ProtoMsg::WINDOW_STATUS_CLOSE;
    }));
    ProtoMsg::PptControl reopen;
    reopen.set_cid(cid.toStdString());
    reopen.set_uri(record->fileUrl.toStdString());
    reopen.set_currentpage(4);
    reopen.set_totalpage(5);
    receive(reopen, ProtoMsg::PCT_OPEN);
    EXPECT_EQ(PPTVC::record(cid)->pdfVC, vc);
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    EXPECT_TRUE(vc->pptTimer);
    EXPECT_EQ(vc->headBar()->titleLabel()->text(), "PPT");
    EXPECT_TRUE(shows(vc, 4, 0));
    EXPECT_EQ(playerLoads(), 2);

    // A window whose deck was unregistered sends nothing.
    DocumentManager::shared().pptList.remove(cid);
    const size_t before = deckFramesSent();
    QTest::mouseClick(vc->resetBtn(), Qt::LeftButton);
    QTest::mouseClick(vc->nextStepBtn(), Qt::LeftButton);
    vc->sendPPTGoPage(1);
    ASSERT_TRUE(sentSoFar());
    EXPECT_EQ(deckFramesSent(), before);
    DocumentManager::shared().pptList.insert(cid, record);
}

// 上一步, 下一步 and 重置 pressed while the room is away are refused with a
// word: the deck stays where the class has it, and nothing of the presses
// reaches the class after the reconnect.
TEST_F(SlideDeckInClassTest, StepAndResetPressedWhileTheRoomIsAwayAreRefusedNotReplayed)
{
    QString cid;
    PPTVC *vc = enterWithReadyDeck(cid);
    ASSERT_TRUE(vc);
    const PdfManageModelPtr record = PPTVC::record(cid);
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return masks.contains(QStringLiteral("5 重连中...")); }));

    expectEachRefusedWhileAway(
        {
            {"下一步", clickOn(vc->nextStepBtn())},
            {"上一步", clickOn(vc->previousStepBtn())},
            {"重置", clickOn(vc->resetBtn())},
        },
        [&] { EXPECT_EQ(record->curStep, 0); });

    server().clearReceived(); // the entry again counts from here
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(entered());
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(server().receivedOf(2, ProtoMsg::PPT_CONTROL_PAGE_STEP).isEmpty());
    for (const auto &c : sent<ProtoMsg::PptControl>(2, ProtoMsg::PPT_CONTROL))
        EXPECT_NE(c.controltype(), ProtoMsg::PCT_RESET);
    EXPECT_EQ(record->curPage, 0);
    EXPECT_EQ(record->curStep, 0);
}

TEST_F(SlideDeckInClassTest, ControlsForDecksWithoutAWindowOnlyKeepTheRecord)
{
    room = enter();
    ASSERT_TRUE(room);
    ProtoMsg::PptControl msg;
    msg.set_cid("no-such-deck");
    for (auto type : {ProtoMsg::PCT_CLOSE, ProtoMsg::PCT_MOVED, ProtoMsg::PCT_MAXIMIZED,
             ProtoMsg::PCT_CHANGED, ProtoMsg::PCT_REFRESH, ProtoMsg::PCT_RESET})
        receive(msg, type);
    EXPECT_FALSE(PPTVC::record("no-such-deck"));
    EXPECT_FALSE(BaseWindowView::windowList().contains("no-such-deck"));

    // An open makes the window; a raise or a reset only updates the record.
    msg.set_uri((stand.service().httpBase() + "files/1/deck.pptx").toStdString());
    msg.set_currentpage(1);
    msg.set_totalpage(5);
    receive(msg, ProtoMsg::PCT_OPEN);
    const PdfManageModelPtr record = PPTVC::record("no-such-deck");
    ASSERT_TRUE(record);
    auto *vc = qobject_cast<PPTVC *>(record->pdfVC.data());
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->bottomBar()->allPageNum, 5);
    for (auto type : {ProtoMsg::PCT_RAISE, ProtoMsg::PCT_RESET}) {
        msg.set_currentpage(3);
        msg.set_currentstep(1);
        receive(msg, type);
        EXPECT_EQ(record->curPage, 3);
        EXPECT_EQ(record->curStep, 1);
        EXPECT_EQ(vc->tempCurPage, 1);
        EXPECT_EQ(vc->drawVc()->drawCid, "1@no-such-deck");
    }

    // A page message for a closed window moves the hidden window.
    receive(msg, ProtoMsg::PCT_CLOSE);
    EXPECT_FALSE(vc->view()->parentWidget());
    EXPECT_TRUE(vc->pptTimer); // a received close leaves the poll running
    msg.set_currentpage(2);
    msg.set_currentstep(2);
    receive(msg, ProtoMsg::PCT_CHANGED);
    EXPECT_EQ(vc->tempCurPage, 2);
    EXPECT_EQ(vc->tempCurStep, 2);
    EXPECT_EQ(vc->drawVc()->drawCid, "2@no-such-deck");
    EXPECT_FALSE(vc->view()->parentWidget());

    // Maximise and restore, each once.
    receive(msg, ProtoMsg::PCT_MAXIMIZED);
    EXPECT_TRUE(vc->scaleTemp());
    receive(msg, ProtoMsg::PCT_NORMALIZED);
    EXPECT_FALSE(vc->scaleTemp());
}

TEST_F(SlideDeckInClassTest, AStudentPresentsTheDeckAndTheTeachersWindowFollows)
{
    room = enter();
    ASSERT_TRUE(room);

    SignallingStudent student(studentLogin(QStringLiteral("presenting-student")));
    DeckStudent deck(student);
    ASSERT_TRUE(connectStudent(student));

    const QString cid = DeckPresenter::deckCid(classId);
    deck.present(cid, DeckPresenter::deckUri(stand.service(), classId),
        QStringLiteral("课堂幻灯片.pptx"), 300);
    PdfManageModelPtr record;
    PPTVC *vc = deckWindow(cid, record);
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->view()->parentWidget(), room->liveRoomBaseV());
    ASSERT_TRUE(waitUntil([&] { return vc->drawVc()->webViewReady; }));

    // Step by step to the deck's last step; the teacher's player ends there.
    const int last = int(SlidePlayer::kDeckSteps.size()) - 1;
    const DeckStudent::Position end {last, SlidePlayer::kDeckSteps[last]};
    ASSERT_TRUE(waitUntil([&] { return deck.position(cid) == end && !deck.isPresenting(); }));
    ASSERT_TRUE(shows(vc, end.page, end.step));
    EXPECT_EQ(record->curPage, end.page);
    EXPECT_EQ(vc->drawVc()->drawCid, QString::number(end.page) + "@" + cid);

    // And the student follows the teacher's own buttons.
    vc->bottomBar()->previousPageAction();
    EXPECT_TRUE(waitUntil([&] {
        return deck.position(cid) == DeckStudent::Position {last - 1, 0};
    }));
    EXPECT_TRUE(shows(vc, last - 1, 0));
}

TEST_F(SlideDeckInClassTest, AStrokeStaysOnItsSlidePointWhateverTheWindowsShape)
{
    QString cid;
    PPTVC *vc = enterWithReadyDeck(cid);
    ASSERT_TRUE(vc);

    // A stroke from the slide's top left corner mark towards its centre.
    const QRectF first = slideOnCanvas(vc);
    ASSERT_FALSE(first.isEmpty());
    const QPointF at(0.02, 0.03); // of the slide's width and height
    const auto onSlide = [](const QRectF &slide, QPointF f) {
        return slide.topLeft() + QPointF(f.x() * slide.width(), f.y() * slide.height());
    };
    Global::shared().permission = true;
    DrawingView *canvas = vc->drawVc()->drawView();
    canvas->typeTemp = DrawType::drawing;
    const auto mouse = [&](QEvent::Type type, QPointF inController) {
        const QPointF p = canvas->mapFrom(vc->drawVc(), inController.toPoint());
        QMouseEvent e(type, p, canvas->mapToGlobal(p),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    };
    mouse(QEvent::MouseButtonPress, onSlide(first, at));
    mouse(QEvent::MouseMove, onSlide(first, {0.2, 0.3}));
    mouse(QEvent::MouseButtonRelease, onSlide(first, {0.4, 0.5}));

    const auto staysOnItsPoint = [&](const char *when) {
        const QRectF slide = slideOnCanvas(vc);
        if (slide.isEmpty()) {
            ADD_FAILURE() << "the player did not take the slide view's size " << when;
            return slide;
        }
        const QPointF wanted = onSlide(slide, at);
        const std::optional<QPointF> shown = strokeStart(vc);
        if (!shown) {
            ADD_FAILURE() << "no stroke " << when;
            return slide;
        }
        // A point of rounding either way.
        EXPECT_NEAR(shown->x(), wanted.x(), 1.5) << when;
        EXPECT_NEAR(shown->y(), wanted.y(), 1.5) << when;
        return slide;
    };
    staysOnItsPoint("as drawn");

    // Maximised over the documents' area, which is not of the slide's shape.
    QTest::mouseClick(vc->headBar()->scaleBtn(), Qt::LeftButton);
    ASSERT_TRUE(vc->scaleTemp());
    const QSizeF area = vc->drawVc()->size();
    ASSERT_GT(std::abs(area.height() / area.width() - 2.0 / 3.0), 0.01);
    const QRectF maximised = slideOnCanvas(vc);
    staysOnItsPoint("maximised");
    // The slide is as large as the area allows, centred.
    EXPECT_GT(maximised.width(), first.width());
    EXPECT_NEAR(maximised.left(), area.width() - maximised.right(), 1.5);

    // Restored, then given a tall shape by a placement from the room.
    QTest::mouseClick(vc->headBar()->scaleBtn(), Qt::LeftButton);
    ASSERT_FALSE(vc->scaleTemp());
    staysOnItsPoint("restored");
    vc->applyRemoteFrame(10, 5, 30, 40);
    ASSERT_GT(vc->drawVc()->height(), vc->drawVc()->width() * 2 / 3 + 10);
    const QRectF tall = staysOnItsPoint("tall");
    EXPECT_NEAR(tall.top(), vc->drawVc()->height() - tall.bottom(), 1.5);

    // The teacher drags the lower right corner: the handle is there to take
    // the press, over the page bar.
    const QSize before = vc->view()->size();
    QWidget *handle = vc->view()->childAt(before.width() - 3, before.height() - 3);
    ASSERT_EQ(handle, vc->view()->rightDownBtn());
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(handle, QPoint(130, 40));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(vc->view()->size(), before + QSize(120, 30));
    staysOnItsPoint("dragged wider");
}

// Ten turns of the page bar, each before the page before has moved in: the
// deck ends whole on the page the counter shows, and the room's reload
// during a turn gives the whole slide too.
TEST_F(SlideDeckInClassTest, QuickTurnsEndWithTheWholeSlideOnTheCountersPage)
{
    QString cid;
    PPTVC *vc = enterWithReadyDeck(cid);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(waitUntil([&] { return vc->bottomBar()->allPageNum >= 5; }));
    QWidget *canvas = vc->drawVc();
    const QRect home = canvas->geometry();
    const PageTurnFrames turn {vc->view(), canvas};
    const QRectF whole = slideOnCanvas(vc);
    ASSERT_FALSE(whole.isEmpty());

    // Each turn as soon as the room's answer for the one before is moving in.
    // Five pages: the fifth turn each way finds the room at the end.
    const int pages[] = {1, 2, 3, 4, 4, 3, 2, 1, 0, 0};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int page = pages[i];
        if (i < 5)
            vc->bottomBar()->nextPageAction();
        else
            vc->bottomBar()->previousPageAction();
        if (i > 0 && pages[i - 1] == page)
            continue;
        ASSERT_TRUE(waitUntil([&] {
            return vc->drawVc()->drawCid == QString::number(page) + "@" + cid
                && turn.canvasMove() != nullptr;
        }));
    }
    ASSERT_TRUE(waitUntil([&] { return turn.still(); }));
    EXPECT_EQ(canvas->geometry(), home);
    EXPECT_EQ(vc->bottomBar()->pageCurrentLabel()->text(), "1");
    EXPECT_TRUE(shows(vc, 0, 0));
    const QRectF slide = slideOnCanvas(vc);
    EXPECT_EQ(slide, whole);
    EXPECT_TRUE(QRectF(canvas->rect()).contains(slide));

    // The reload while a page moves in.
    const int loads = playerLoads();
    vc->bottomBar()->nextPageAction();
    ASSERT_TRUE(waitUntil([&] { return turn.canvasMove() != nullptr; }));
    turn.canvasMove()->pause();
    vc->headBar()->reloadAction();
    ASSERT_TRUE(waitUntil([&] { return playerLoads() == loads + 1 && turn.still(); }));
    EXPECT_EQ(canvas->geometry(), home);
    EXPECT_TRUE(shows(vc, 1, 0));
    EXPECT_EQ(slideOnCanvas(vc), whole);
}
