/*
 * Builds the pre-class device card at fixed pixel positions and turns clicks and picks on it into
 * calls on a weakly held delegate. The constructor creates the inherited controls, then places
 * them and wires their reports. A network test runs from startNetworkTestAnimation, which starts a
 * flickering bar and the enter button's countdown, to showNetworkQuality, which replaces the
 * captions and bar with the graded result. The countdown ends by itself, is replaced by a newer
 * one, or stops once the enter button has been clicked. Class-mode changes go to the server first,
 * and the delegate hears the outcome.
 */
#include "settings/devices/EnterroomSettingView.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/NetworkBarLayer.h"
#include "settings/devices/PUIReleaseSlider.h"
#include "settings/model/DevicePanelRules.h"

#include <QPainter>
#include <QRandomGenerator>

namespace {

QColor hex(const QString &text)
{
    return ColorHelper::fromHexStringWithHex(text);
}

// The accent colour of the enter button.
const QColor kAccent(248, 84, 21);

} // namespace

// The order matters: layOut reads width() and height() once, so the geometry must be set before
// it, and it positions controls that are null until buildSharedControls has run.
EnterroomSettingView::EnterroomSettingView(const QRect &frame, QWidget *parent)
    : DeviceSettingPanel(parent)
{
    setGeometry(frame);
    // The view passed as context makes Qt drop a pending call when the card is destroyed, so a
    // countdown step never runs on a dead card. A replacement given to setAfter has to keep that
    // promise itself.
    m_after = [](int ms, QObject *context, std::function<void()> fn) {
        QTimer::singleShot(ms, context, std::move(fn));
    };
    // bounded(31) excludes its upper limit, so the widths run from 0 to 30, the full width of the
    // grey bar.
    m_random = [] { return int(QRandomGenerator::global()->bounded(31)); };
    buildSharedControls();
    layOut();
}

EnterroomSettingView::~EnterroomSettingView()
{
    delete timer.data();
}

EnterSettingDelegate *EnterroomSettingView::delegate() const
{
    // A cross-cast from QObject to an unrelated interface: it succeeds only when the object
    // inherits both. The result is null when no object was set, when it has been destroyed, or
    // when it lacks the interface, so callers test it each time rather than keep it.
    return dynamic_cast<EnterSettingDelegate *>(delegateObject.data());
}

void EnterroomSettingView::setDelegate(QObject *object)
{
    // The card takes no ownership; the QPointer clears itself when the object dies.
    delegateObject = object;
}

void EnterroomSettingView::layOut()
{
    const int W = width();
    const int H = height();
    const QString whiteText = QStringLiteral("white");
    const QString light = QStringLiteral("#DFE5ED");
    const QString grey = QStringLiteral("#999999");
    const int column = 91; // 10 right of the captions
    // Leaves a 30 pixel right margin: on a card 400 wide, 400 - 30 - 91 gives 279.
    const int columnWidth = W - 30 - column;

    buildHead(QRect(0, 5, W, 20));

    // The network row.
    icon(QStringLiteral("networkLeftTipLogo"), QRect(15, 52, 16, 16));
    label(QStringLiteral("网络测速"), whiteText, 12, QRect(31, 50, 80, 20));
    m_networkBaseV = new QWidget(this);
    m_networkBaseV->setAttribute(Qt::WA_StyledBackground);
    m_networkBaseV->setStyleSheet(
        QStringLiteral("background: #2F3338; border: 1px solid #1D2129; border-radius: 2px;"));
    m_networkBaseV->setGeometry(101, 45, 100, 28);
    m_networkTestTipL = new QLabel(QStringLiteral("测速中"), m_networkBaseV);
    // The box's style sheet has no selector and so reaches its child widgets too; without these
    // resets the caption would draw a background and border of its own.
    m_networkTestTipL->setStyleSheet(
        QStringLiteral("background: transparent; border: none; color: #C0C2CC;"));
    QFont f = m_networkTestTipL->font();
    f.setPixelSize(12);
    m_networkTestTipL->setFont(f);
    m_networkTestTipL->setGeometry(10, 0, 60, 28);
    // The bars at the test box's right end: the layers' frame (171, H − 67,
    // 30, 20) counted from the card's bottom left.
    const QRect bars(171, H - (H - 67) - 20, 30, 20);
    m_grayLayer = new NetworkBarLayer(hex(QStringLiteral("#22262E")), this);
    m_grayLayer->setGeometry(bars);
    // Created after the grey bar and therefore stacked above it; its width is what shows the
    // flicker and later the grade.
    m_greenWaveLayer = new NetworkBarLayer(hex(QStringLiteral("#61de87")), this);
    m_greenWaveLayer->setGeometry(bars);
    m_statusColorDot = new QWidget(this);
    m_statusColorDot->setGeometry(221, 55, 10, 10);
    m_statusColorDot->setAttribute(Qt::WA_StyledBackground);
    m_statusColorDot->hide();
    m_networkResultL = label(QString(), QStringLiteral("#C0C2CC"), 12, QRect(236, 50, 80, 20));
    m_retryBtn = new QPushButton(QStringLiteral("重测"), this);
    m_retryBtn->setGeometry(W - 30 - 60, 46, 60, 25);
    m_retryBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: black; background: #37CC93; "
                       "border: none; border-radius: 2px; font-size: 13px; }"));
    m_retryBtn->hide();
    connect(m_retryBtn, &QPushButton::clicked, this, [this] { retryNetTest(); });
    m_netErrorL
        = label(QStringLiteral("网络错误"), QStringLiteral("red"), 10, QRect(101, 73, W - 101, 15));
    m_netErrorL->hide();

    // The camera row.
    icon(QStringLiteral("cameraLeftTipLogo"), QRect(15, 110, 16, 16));
    label(QStringLiteral("摄像头"), whiteText, 12, QRect(31, 108, 50, 20));
    label(QStringLiteral("选择禁用会导致摄像头不可用"), grey, 12, QRect(column, 110, 180, 15));
    label(QStringLiteral("镜像模式"), light, 12, QRect(W - 30 - 52, 108, 52, 20), Qt::AlignCenter);
    m_horizonconvertBtn->move(W - 30 - 52 - 14, 112);
    m_cameraItemBtn->setGeometry(column, 135, columnWidth, 28);

    // Whitening and beauty.
    placeBeautyRows(column, columnWidth, 168);

    // The microphone.
    icon(QStringLiteral("micLeftTipLogo"), QRect(15, 250, 16, 16));
    label(QStringLiteral("麦克风"), whiteText, 12, QRect(31, 248, 50, 20));
    label(QStringLiteral("选择禁用会导致麦克风不可用"), grey, 12, QRect(column, 250, 180, 15));
    m_micItemBtn->setGeometry(column, 275, columnWidth, 28);
    m_micLogo->move(column, 308);
    m_micPhoneVolumeBar->setGeometry(column + 25, 308, columnWidth - 25, 30);
    icon(QStringLiteral("speakerTipLogo"), QRect(column, 343, 20, 20));
    m_frameGraph->move(column + 20, 346);

    // The speaker.
    icon(QStringLiteral("louderLeftTipLogo"), QRect(15, 387, 16, 16));
    label(QStringLiteral("扬声器"), whiteText, 12, QRect(31, 385, 50, 20));
    m_louderItemBtn->setGeometry(column, 385, columnWidth, 28);
    m_speakerBtn->move(column, 423);
    icon(QStringLiteral("microphoneTipLogo"), QRect(column, 448, 20, 20));
    m_speakerVolumeBar->setGeometry(column + 25, 443, columnWidth - 25, 30);
    icon(QStringLiteral("speakerTipLogo"), QRect(column, 478, 20, 20));
    m_speakerGraph = new SoundWaveView(this);
    m_speakerGraph->setGeometry(column + 20, 481, W - 140, 14);
    m_speakerGraph->setupLayers();

    // The class mode.
    icon(QStringLiteral("classModeLeftTipLogo2"), QRect(15, 510, 16, 16));
    label(QStringLiteral("课堂模式"), whiteText, 12, QRect(33, 508, 72, 20));
    m_focusModeBtn->move(column + 25, 511);
    label(QStringLiteral("专注模式"), light, 12, QRect(column + 45, 508, 72, 20));
    m_commonModeBtn->move(column + 125, 511);
    label(QStringLiteral("普通模式"), light, 12, QRect(column + 145, 508, 72, 20));

    // The enter button.
    m_finishBtn = new CloseButton(this);
    m_finishBtn->setGeometry(30, H - 20 - 40, W - 60, 40);
    m_finishBtn->exitBgColor = kAccent;
    // Alpha 153 of 255 is the accent at 60 % opacity.
    m_finishBtn->enterColor = QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 153);
    m_finishBtn->enterTitleColor = Qt::white;
    m_finishBtn->exitTitleColor = Qt::white;
    m_finishBtn->setBackgroundColor(kAccent);
    m_finishBtn->setCornerRadius(4);
    QFont ff = m_finishBtn->font();
    ff.setPixelSize(16);
    m_finishBtn->setFont(ff);
    setTitleColor(m_finishBtn, Qt::white);
    setFinishTitle(DevicePanelRules::enterTitle, true, 20);
    connect(m_finishBtn, &QPushButton::clicked, this, [this] { closeTestSetting(); });

    // The actions.
    connectSharedReports({throughDelegate(this, &EnterSettingDelegate::setTestBeauty),
        throughDelegate(this, &EnterSettingDelegate::setDeviceVolume),
        throughDelegate(this, &EnterSettingDelegate::setTestDeviceVolume),
        throughDelegate(this, &EnterSettingDelegate::setTestMirrorMode),
        throughDelegate(this, &EnterSettingDelegate::startSpeakerTest)});
    connect(m_focusModeBtn, &QPushButton::clicked, this, [this] { focusModeAction(); });
    connect(m_commonModeBtn, &QPushButton::clicked, this, [this] { commonModeAction(); });
}

// Keeps the readable title in step with the button: with the door, m_finishTitle gets "[door]"
// appended while the button shows the bare text and a picture. doorSize is used only when door is
// true.
void EnterroomSettingView::setFinishTitle(const QString &text, bool door, int doorSize)
{
    m_finishTitle = door ? text + QStringLiteral("[door]") : text;
    m_finishBtn->setText(text);
    if (door) {
        m_finishBtn->setIcon(
            QIcon(DevicePanelArt::pixmap(QStringLiteral("enterDoorLogo"), doorSize)));
        m_finishBtn->setIconSize(QSize(doorSize, doorSize));
        m_finishBtn->setLayoutDirection(Qt::RightToLeft); // the door after the text
    } else {
        m_finishBtn->setIcon(QIcon());
    }
}

// --- The network test -------------------------------------------------

void EnterroomSettingView::startNetworkTestAnimation()
{
    m_statusColorDot->hide();
    // Removes the timer of an earlier test, so that two never flicker at once; on the first run
    // the pointer is null and the delete does nothing.
    delete timer.data();
    auto *t = new QTimer(this);
    t->setInterval(500);
    connect(t, &QTimer::timeout, this, [this] { exuteDynamicLayerAnimation(); });
    timer = t;
    t->start();
    // Draws the first width at once instead of after the first 500 ms interval.
    exuteDynamicLayerAnimation();
    startEnterCountdown(12);
}

void EnterroomSettingView::exuteDynamicLayerAnimation()
{
    // The clamp keeps a source set through setRandomWidth within the grey bar as well; 45, for
    // example, becomes 30.
    const int w = std::clamp(m_random(), 0, 30);
    m_greenWaveLayer->setGeometry(m_grayLayer->x(), m_grayLayer->y(), w, 20);
}

// The grade's look decides everything shown: text, colour, bar width, and whether the retry button
// and error line appear.
void EnterroomSettingView::showNetworkQuality(int quality)
{
    const DevicePanelRules::GradeLook look = DevicePanelRules::gradeLook(quality);
    m_networkTestTipL->setText(QStringLiteral("已测速完"));
    m_networkResultL->setText(look.text);
    m_retryBtn->setVisible(look.retryShown);
    if (look.errorShown) {
        m_netErrorL->setText(QStringLiteral("网络不可用"));
        m_netErrorL->show();
    }
    const QColor color = hex(look.color);
    m_statusColorDot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
    m_statusColorDot->show();
    m_greenWaveLayer->setBarColor(color);
    m_greenWaveLayer->setGeometry(m_grayLayer->x(), m_grayLayer->y(), look.greenWidth, 20);
}

// Resets the captions and asks the delegate for a new test. The flicker and countdown are not
// started here; they begin with startNetworkTestAnimation.
void EnterroomSettingView::retryNetTest()
{
    m_retryBtn->hide();
    m_netErrorL->hide();
    m_networkTestTipL->setText(QStringLiteral("测试中..."));
    if (EnterSettingDelegate *d = delegate())
        d->startNetworkSpeedTest();
}

// --- The enter button -------------------------------------------------

void EnterroomSettingView::startEnterCountdown(int n)
{
    // A new countdown (a retry) replaces the one under way.
    const quint64 generation = ++m_countdownGeneration;
    auto run = std::make_shared<std::function<void(int)>>();
    // The pending step holds the chain; the chain holds itself only weakly.
    std::weak_ptr<std::function<void(int)>> weak = run;
    *run = [this, generation, weak](int k) {
        // While clickFinished is set, even a newly started countdown returns at its first step,
        // leaving the button as it is.
        if (clickFinished || generation != m_countdownGeneration)
            return;
        const DevicePanelRules::CountdownStep s = DevicePanelRules::countdownStep(k);
        if (s.last) {
            m_finishBtn->setEnabled(true);
            setFinishTitle(s.title, true, 15);
            return;
        }
        setFinishTitle(s.title, false, 0);
        // The lock succeeds because whoever is calling holds a strong reference: the local run for
        // the first step, the delayed call's capture for later ones. When no further step is
        // scheduled, the last reference goes and the chain is freed; a strong self-capture would
        // keep it alive forever.
        auto next = weak.lock();
        m_after(1000, this, [next, k] { (*next)(k - 1); });
    };
    (*run)(n);
}

void EnterroomSettingView::closeTestSetting()
{
    delete timer.data();
    if (EnterSettingDelegate *d = delegate())
        d->enterClassFromDeviceTest();
    clickFinished = true;
}

// --- The class mode -----------------------------------------------------

QWidget *EnterroomSettingView::noticeHost()
{
    // Falls back to the card itself when there is no delegate or it offers no view.
    EnterSettingDelegate *d = delegate();
    QWidget *view = d ? d->noticeView() : nullptr;
    return view ? view : this;
}

void EnterroomSettingView::focusModeAction()
{
    sendClassMode(true);
}

void EnterroomSettingView::commonModeAction()
{
    sendClassMode(false);
}

// Does nothing, not even a notice, without a delegate or a non-empty table id. The button marks
// stay unchanged here; selectClassMode sets them.
void EnterroomSettingView::sendClassMode(bool focus)
{
    EnterSettingDelegate *d = delegate();
    if (!d)
        return;
    const std::optional<QString> tableId = d->lessonTableId();
    if (!tableId || tableId->isEmpty())
        return;
    DJTipHUD::showStatus(
        focus ? QStringLiteral("切换至专注模式") : QStringLiteral("切换至普通模式"),
        d->noticeView(), 2);
    // The reply may arrive after the card is gone, so the callbacks hold a guarded pointer instead
    // of this. They also look the delegate up again, since it may have been destroyed or replaced
    // meanwhile.
    QPointer<EnterroomSettingView> guard(this);
    HttpRequest::shared().updateClassMode(
        focus, *tableId,
        [guard, focus](const QVariant &) {
            if (guard)
                if (EnterSettingDelegate *d = guard->delegate())
                    d->setTestFocusMode(focus);
        },
        [guard](const QVariant &) {
            if (guard)
                if (EnterSettingDelegate *d = guard->delegate())
                    d->showModeSwitchFailure();
        });
}

// Moves the mark and stores the mode in the shared Global state, without sending a request;
// sendClassMode does that.
void EnterroomSettingView::selectClassMode(bool focus)
{
    if (focus)
        markChoice(m_focusModeBtn, m_commonModeBtn);
    else
        markChoice(m_commonModeBtn, m_focusModeBtn);
    Global::shared().focusMode = focus;
}

// --- The drop-downs -----------------------------------------------------

void EnterroomSettingView::deviceItemSelected(
    const QString &title, SelectLocation location, const QString &id)
{
    // The disabled entry is recognised by its title, not by its id.
    const bool enabled = title != DeviceItems::disabledTitle;
    EnterSettingDelegate *d = delegate();
    switch (location) {
    case SelectLocation::middle:
        // The picture follows the choice even when no delegate is set.
        DevicePanelArt::setImage(m_micLogo,
            enabled ? QStringLiteral("microphoneTipLogo") : QStringLiteral("micForbidden"));
        if (d)
            d->selectTestDevice(1, enabled, id);
        break;
    case SelectLocation::top:
        if (d)
            d->selectTestDevice(0, enabled, id);
        break;
    case SelectLocation::bottom:
        // The speaker is always reported as enabled, whatever title was picked.
        if (d)
            d->selectTestDevice(2, true, id);
        break;
    default:
        break;
    }
}
