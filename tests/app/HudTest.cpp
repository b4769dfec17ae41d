#include "TestSupport.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Notices in tests: a "second" is 10 ms.
class TipHudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DJTipHUD::setMillisecondsPerSecond(10);
        host.resize(400, 300);
        host.show();
    }
    void TearDown() override
    {
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
    }
    QWidget host;
};

TEST_F(TipHudTest, DurationFollowsLengthInUtf16Units)
{
    struct Case
    {
        QString text;
        std::optional<int> given;
        int seconds;
    };
    const QString astral = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    const std::vector<Case> cases = {
        {QString(19, 'a'), {}, 2}, {QString(20, 'a'), {}, 4}, {QString(29, 'a'), {}, 4},
        {QString(30, 'a'), {}, 6}, {QString(19, 'a'), 1, 1}, {QString(20, 'a'), 1, 4},
        {QString(29, 'a'), 1, 4}, {QString(30, 'a'), 1, 6},
        {QStringLiteral("请先退出打开的课堂请先退出打"), {}, 2}, // 14 units
        {QString(18, 'a') + astral, {}, 4}, // 20 units
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DJTipHUD::durationFor(c.text, c.given), c.seconds) << c.text.toStdString();
        DJTipHUD::dismiss();
        if (c.given)
            DJTipHUD::showStatus(c.text, &host, *c.given);
        else
            DJTipHUD::showStatus(c.text, &host);
        EXPECT_EQ(DJTipHUD::instance()->currentDuration(), c.seconds);
    }
}

TEST_F(TipHudTest, SecondShowIsDroppedUntilTheFirstHides)
{
    DJTipHUD::showStatus(QStringLiteral("first"), &host, 2);
    DJTipHUD::showStatus(QStringLiteral("second"), &host, 2);
    auto *hud = DJTipHUD::instance();
    EXPECT_EQ(hud->label()->text(), QStringLiteral("first"));
    EXPECT_TRUE(waitUntil([&] { return !hud->displaying(); }));
    EXPECT_EQ(hud->parentWidget(), nullptr);
    EXPECT_EQ(hud->parentView(), nullptr);
    DJTipHUD::showStatus(QStringLiteral("second"), &host, 2);
    EXPECT_TRUE(hud->displaying());
    EXPECT_EQ(hud->label()->text(), QStringLiteral("second"));
}

TEST_F(TipHudTest, EarlierTimerNeverHidesALaterNotice)
{
    auto *hud = DJTipHUD::instance();
    DJTipHUD::showStatus(QStringLiteral("page 1"), &host, 1);
    DJTipHUD::dismiss();
    DJTipHUD::showStatus(QStringLiteral("page 2"), &host, 100);
    // Well past the first notice's second, the second one is still up.
    ASSERT_TRUE(outlastTimers(100));
    EXPECT_TRUE(hud->displaying());
    EXPECT_EQ(hud->label()->text(), QStringLiteral("page 2"));
}

TEST_F(TipHudTest, NoHostShowsNothingAndLeavesTheNoticeFree)
{
    DJTipHUD::showStatus(QStringLiteral("lost"), nullptr, 2);
    auto *hud = DJTipHUD::instance();
    EXPECT_FALSE(hud->displaying());
    DJTipHUD::showStatus(QStringLiteral("next"), &host, 2);
    EXPECT_TRUE(hud->displaying());
    EXPECT_EQ(hud->parentWidget(), &host);
}

TEST_F(TipHudTest, BothBoxesSurviveTheirHostsDestruction)
{
    auto *page = new QWidget(&host);
    page->resize(200, 100);
    DJTipHUD::showStatus(QStringLiteral("bye"), page, 6);
    DJLayerView::showStatus(QStringLiteral("正在上传中..."), page);
    QPointer<DJTipHUD> tip = DJTipHUD::instance();
    QPointer<DJLayerView> layer = DJLayerView::instance();
    delete page;
    ASSERT_TRUE(tip);
    ASSERT_TRUE(layer);
    EXPECT_FALSE(tip->displaying());
    EXPECT_FALSE(layer->isShowing());
    // Free for the next caller at once, not after the dead notice's time.
    DJTipHUD::showStatus(QStringLiteral("again"), &host);
    EXPECT_TRUE(tip->displaying());
    DJLayerView::showStatus(QStringLiteral("again"), &host);
    EXPECT_EQ(layer->parentWidget(), &host);
}

TEST_F(TipHudTest, BoxGeometry)
{
    auto *hud = DJTipHUD::instance();
    DJTipHUD::showStatus(QString(), &host);
    EXPECT_EQ(hud->size(), QSize(25, 20));
    EXPECT_NEAR(hud->geometry().center().x(), 200, 1);
    EXPECT_NEAR(hud->geometry().center().y(), 150, 1);
    DJTipHUD::dismiss();

    // A long text wraps at 230, capped at 165 high: a 250 wide box.
    DJTipHUD::showStatus(QStringLiteral("word ").repeated(200), &host);
    EXPECT_EQ(hud->width(), 250);
    EXPECT_EQ(hud->label()->width(), 230);
    EXPECT_EQ(hud->label()->height(), 165);
    EXPECT_EQ(hud->label()->x(), 10);
    DJTipHUD::dismiss();

    // Centred on the named view whatever its own place, and kept there on resize.
    auto *inner = new QWidget(&host);
    inner->setGeometry(150, 100, 200, 120);
    inner->show();
    DJTipHUD::showStatus(QStringLiteral("短"), inner);
    EXPECT_EQ(hud->parentWidget(), inner);
    EXPECT_NEAR(hud->geometry().center().x(), 100, 1);
    EXPECT_NEAR(hud->geometry().center().y(), 60, 1);
    inner->resize(300, 200);
    EXPECT_NEAR(hud->geometry().center().x(), 150, 1);
    EXPECT_NEAR(hud->geometry().center().y(), 100, 1);
}

TEST_F(TipHudTest, ClickOnTheBoxStopsThereAndBesideItReachesTheControl)
{
    auto *button = new QPushButton(&host);
    button->setGeometry(0, 0, 400, 300);
    button->show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    DJTipHUD::showStatus(QStringLiteral("notice"), button, 6);
    auto *hud = DJTipHUD::instance();
    QTest::mouseClick(hud, Qt::LeftButton, {}, hud->rect().center());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(hud->displaying());

    // A view the host gains later does not cover the notice.
    auto *late = new QWidget(button);
    late->setGeometry(0, 0, 400, 300);
    late->show();
    EXPECT_EQ(button->childAt(hud->geometry().center()), hud);
}

TEST_F(TipHudTest, LayerViewGeometryAndShowRules)
{
    auto *layer = DJLayerView::instance();
    DJLayerView::showStatus(QString(), &host);
    EXPECT_EQ(layer->size(), QSize(50, 50));
    EXPECT_EQ(layer->activityIndicator()->geometry(), QRect(10, 10, 30, 30));

    // A second view's show moves the box into that view, centred on it; one
    // dismiss hides it.
    QWidget other;
    other.resize(100, 80);
    DJLayerView::showStatus(QStringLiteral("正在进入房间..."), &host);
    DJLayerView::showStatus(QStringLiteral("正在上传中..."), &other);
    EXPECT_EQ(layer->parentWidget(), &other);
    EXPECT_EQ(layer->label()->text(), QStringLiteral("正在上传中..."));
    EXPECT_NEAR(layer->geometry().center().x(), 50, 1);
    EXPECT_NEAR(layer->geometry().center().y(), 40, 1);
    // The spinner sits above the text, centred over it.
    EXPECT_LT(layer->activityIndicator()->geometry().bottom(), layer->label()->geometry().top());
    EXPECT_NEAR(layer->activityIndicator()->geometry().center().x(), layer->width() / 2, 1);
    DJLayerView::dismiss();
    EXPECT_FALSE(layer->isShowing());
    EXPECT_EQ(layer->parentView(), nullptr);
    DJLayerView::dismiss(); // nothing showing: no effect
    EXPECT_FALSE(layer->isShowing());
}

// Each view that waits holds its own claim on the box: the latest shows,
// a view's dismissal or end drops only its own, and the one before comes
// back with its text.
TEST_F(TipHudTest, EachWaitingViewHoldsItsOwnClaimOnTheBox)
{
    DJLayerView *layer = DJLayerView::instance();
    auto *lessons = new QWidget(&host);
    auto *group = new QWidget(&host);
    auto *inner = new QWidget(lessons);
    // What shows after each step: the host view and its text, or nothing.
    const auto shows = [&](QWidget *view, const QString &text) {
        return layer->isShowing() && layer->parentWidget() == view && layer->parentView() == view
            && layer->label()->text() == text && layer->activityIndicator()->isAnimating();
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QWidget *view;
        QString text;
    };
    const std::vector<Step> steps = {
        {"lessons wait",
            [&] { DJLayerView::showStatus(QStringLiteral("正在进入房间..."), lessons); }, lessons,
            QStringLiteral("正在进入房间...")},
        {"the group waits too",
            [&] { DJLayerView::showStatus(QStringLiteral("正在创建群聊..."), group); }, group,
            QStringLiteral("正在创建群聊...")},
        {"the lessons' answer", [&] { DJLayerView::dismissFrom(lessons); }, group,
            QStringLiteral("正在创建群聊...")},
        {"lessons wait again",
            [&] { DJLayerView::showStatus(QStringLiteral("正在切换中...."), lessons); }, lessons,
            QStringLiteral("正在切换中....")},
        {"a view inside waits", [&] { DJLayerView::showStatus(QString(), inner); }, inner,
            QString()},
        {"the group shows again, the latest",
            [&] { DJLayerView::showStatus(QStringLiteral("正在创建群聊.."), group); }, group,
            QStringLiteral("正在创建群聊..")},
        {"the group's answer", [&] { DJLayerView::dismissFrom(group); }, inner, QString()},
        {"the lessons' page goes with the view inside that shows",
            [&] {
                DJLayerView::showStatus(QStringLiteral("正在创建群聊.."), group);
                DJLayerView::showStatus(QString(), inner);
                delete lessons;
            },
            group, QStringLiteral("正在创建群聊..")},
        {"the group page goes while it shows", [&] { delete group; }, nullptr, QString()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.view)
            EXPECT_TRUE(shows(step.view, step.text)) << layer->label()->text().toStdString();
        else
            EXPECT_FALSE(layer->isShowing());
    }
    // A dismissal of a view without a claim changes nothing.
    DJLayerView::showStatus(QStringLiteral("加载中"), &host);
    QWidget stranger;
    DJLayerView::dismissFrom(&stranger);
    DJLayerView::dismissFrom(nullptr);
    EXPECT_TRUE(shows(&host, QStringLiteral("加载中")));
}

TEST(ActivityIndicatorTest, StepsClockwiseAndFadesOut)
{
    DJActivityIndicator spinner;
    spinner.startAnimation();
    ASSERT_TRUE(spinner.isAnimating());
    std::vector<int> lit;
    for (int i = 0; i < 13; ++i) {
        spinner.updateFrame();
        lit.push_back(spinner.position());
    }
    EXPECT_EQ(lit, (std::vector<int> {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_FLOAT_EQ(spinner.finColors()[0].alphaF(), 1.0f);

    // A stop lets the fins fade over the running timer, which then stops.
    spinner.stopAnimation();
    int steps = 0;
    while (spinner.isAnimating() && steps < 100) {
        spinner.updateFrame();
        ++steps;
    }
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_FALSE(spinner.timerRunning());
    EXPECT_GT(steps, 5);
    for (const QColor &c : spinner.finColors())
        EXPECT_NEAR(c.alphaF(), 0.15, 0.011);

    // A start during a fade restarts at once.
    spinner.startAnimation();
    spinner.stopAnimation();
    spinner.startAnimation();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isFadingOut());
    EXPECT_EQ(spinner.position(), 1);
}

TEST(ActivityIndicatorTest, SetColorKeepsEachFinsAlpha)
{
    DJActivityIndicator spinner;
    spinner.startAnimation();
    spinner.updateFrame();
    spinner.updateFrame();
    const float before = spinner.finColors()[5].alphaF();
    spinner.setColor(Qt::white);
    EXPECT_EQ(spinner.finColors()[5].rgb(), QColor(Qt::white).rgb());
    EXPECT_FLOAT_EQ(spinner.finColors()[5].alphaF(), before);
}

} // namespace

// What an action came to takes the place of any other notice, and for its
// time only another outcome follows it, in turn; the same words are told
// once, and one for a view gone meanwhile is not told.
TEST_F(TipHudTest, AnOutcomeIsPutOutByNoOtherNoticeAndOutcomesShowInTurn)
{
    auto *hud = DJTipHUD::instance();
    const auto shown = [hud] { return hud->displaying() ? hud->label()->text() : QString(); };
    DJTipHUD::showStatus(QStringLiteral("网络连接失败"), &host, 100);
    DJTipHUD::showOutcome(QStringLiteral("发送失败"), &host, 100, QStringLiteral("张小明"));
    EXPECT_EQ(shown(), QStringLiteral("【张小明】发送失败"));
    EXPECT_TRUE(hud->showsOutcome());
    EXPECT_FALSE(DJTipHUD::showInstead(QStringLiteral("获取消息失败"), &host, 2));
    DJTipHUD::showStatus(QStringLiteral("获取消息失败"), &host, 2);
    EXPECT_EQ(shown(), QStringLiteral("【张小明】发送失败"));

    DJTipHUD::dismiss();
    auto gone = std::make_unique<QWidget>(&host);
    DJTipHUD::showOutcome(QStringLiteral("发送失败"), &host, 5);
    DJTipHUD::showOutcome(QStringLiteral("退群失败"), gone.get(), 5);
    DJTipHUD::showOutcome(QStringLiteral("删除失败"), &host, 5);
    DJTipHUD::showOutcome(QStringLiteral("发送失败"), &host, 5);
    gone.reset();
    QStringList seen;
    ASSERT_TRUE(waitUntil([&] {
        if (!shown().isEmpty() && (seen.isEmpty() || seen.last() != shown()))
            seen << shown();
        return seen.size() >= 2 && !hud->displaying();
    }));
    ASSERT_TRUE(outlastTimers(100));
    EXPECT_EQ(seen, QStringList({QStringLiteral("发送失败"), QStringLiteral("删除失败")}));
    EXPECT_FALSE(hud->displaying());
    // Free again: any notice shows.
    EXPECT_TRUE(DJTipHUD::showInstead(QStringLiteral("获取消息失败"), &host, 2));
}

namespace {

TEST_F(TipHudTest, ARequestsBoxIsItsOwnAndAnOutcomeShowsWhereTheTeacherIs)
{
    DJLayerView *layer = DJLayerView::instance();
    auto *page = new QWidget(&host);
    page->resize(200, 100);
    page->show();
    const auto boxText = [&] { return layer->isShowing() ? layer->label()->text() : QString(); };

    // A request's box over the page stays through the page's own loads, and
    // its end leaves theirs.
    QPointer<QObject> creating = DJLayerView::showRequest(QStringLiteral("正在创建群聊..."), page);
    DJLayerView::showStatus(QStringLiteral("正在获取全部学生信息..."), page);
    DJLayerView::dismissFrom(page);
    EXPECT_EQ(boxText(), "正在创建群聊...");
    DJLayerView::showStatus(QStringLiteral("正在获取全部学生信息..."), page);
    DJLayerView::dismissFrom(creating);
    EXPECT_EQ(boxText(), "正在获取全部学生信息...");
    DJLayerView::dismissFrom(page);
    EXPECT_EQ(boxText(), QString());
    EXPECT_TRUE(waitUntil([&] { return creating.isNull(); }));

    // An outcome told over a page the teacher left shows in the window she
    // is in, and other notices follow it once it is read.
    page->hide();
    DJTipHUD::showOutcome(QStringLiteral("群聊已创建"), page, 2, QStringLiteral("周末组"));
    DJTipHUD *tip = DJTipHUD::instance();
    ASSERT_TRUE(tip->displaying());
    EXPECT_EQ(tip->label()->text(), "【周末组】群聊已创建");
    EXPECT_TRUE(tip->isVisible());
}

} // namespace
