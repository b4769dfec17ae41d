/*
 * Lays out the in-class settings panel and passes what the user does in it to a delegate. Both
 * constructors store one kit's device lists and meet in setUp, which sets the size, has the base
 * class build the shared controls, places them, loads the devices and marks the channel, in that
 * order. The delegate is looked up at the moment of a click, and the click is dropped when there
 * is none. Class-mode, camera-area and channel buttons only report; their pictures change when a
 * select method is called, so the marks follow the controller and not the click.
 */
#include "settings/devices/LiveSettingView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/AppShell.h"
#include "app/shell/WindowMoveDrag.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/LiveSettingWindow.h"
#include "settings/devices/PUIReleaseSlider.h"

#include <QApplication>

// Takes TRTC's device lists and leaves the Agora ones unset. They are stored before setUp because
// setUp runs the loader before it returns.
LiveSettingView::LiveSettingView(const QRect &frame,
    const std::optional<QList<TXMediaDeviceInfo>> &trtcSpeakers,
    const std::optional<QList<TXMediaDeviceInfo>> &cameraList,
    const std::optional<QList<TXMediaDeviceInfo>> &mics, bool channelRow, bool isT, QWidget *parent)
    : DeviceSettingPanel(parent)
{
    txSpeakerList = trtcSpeakers;
    txCameraList = cameraList;
    txMicList = mics;
    setUp(frame, channelRow, isT, &DeviceSettingPanel::loadDevicesFromTRTC);
}

// Same path for Agora's lists: only the stored members and the loader handed to setUp differ, so a
// panel is filled from one kit.
LiveSettingView::LiveSettingView(const QRect &frame,
    const std::optional<QList<AgoraRtcDeviceInfo>> &agoraSpeakers,
    const std::optional<QList<AgoraRtcDeviceInfo>> &cameraList,
    const std::optional<QList<AgoraRtcDeviceInfo>> &mics, bool channelRow, bool isT,
    QWidget *parent)
    : DeviceSettingPanel(parent)
{
    agoraSpeakerList = agoraSpeakers;
    agoraCameraList = cameraList;
    agoraMicList = mics;
    setUp(frame, channelRow, isT, &DeviceSettingPanel::loadDevicesFromAgora);
}

// loadDevices points to a base-class method, which lets both kits share these steps. The geometry
// comes first because layOut computes its columns from width(), and buildSharedControls must run
// before layOut, which moves those controls without a null check.
void LiveSettingView::setUp(
    const QRect &frame, bool channelRow, bool isT, void (DeviceSettingPanel::*loadDevices)())
{
    setGeometry(frame);
    // The window moves with a drag anywhere on its panel.
    WindowMoveDrag::install(this, [this](QPoint) {
        // Without a parent the view is its own window, and then the drag moves nothing.
        if (QWidget *top = window(); top != this)
            AppShell::startWindowMove(top);
    });
    showSDKChannel = channelRow;
    buildSharedControls();
    layOut();
    (this->*loadDevices)();
    // The T button is built with the selected picture, so the pair has to be marked again for a
    // lesson on the other channel.
    if (showSDKChannel)
        selectChannel(isT);
}

// LiveSettingDelegate is not a QObject, so the weak pointer holds the object and dynamic_cast
// crosses over to the interface. The result is null when no object was set, when it has been
// destroyed or when it does not implement the interface; callers test it each time and do not keep
// it.
LiveSettingDelegate *LiveSettingView::delegate() const
{
    return dynamic_cast<LiveSettingDelegate *>(delegateObject.data());
}

// Places everything once, with fixed coordinates; nothing here follows a later resize. The shared
// reports near the end are matched by position, and the two volume methods have the same
// signature, so swapping them would still compile.
void LiveSettingView::layOut()
{
    const int W = width();
    const QString whiteText = QStringLiteral("white");
    const QString light = QStringLiteral("#DFE5ED");
    const QString grey = QStringLiteral("#999999");
    const QString heading = QStringLiteral("#666666");
    const int column = 91;
    // At a width of 400 this is 400 - 30 - 91 = 279, so the selectors end at x 370 and leave 30
    // free on the right.
    const int columnWidth = W - 30 - column;

    buildHead(QRect((W - 60) / 2, 5, 60, 20));
    m_closeBtn = new CloseButton(this);
    m_closeBtn->setGeometry(W - 5 - 15, 7, 15, 15);
    m_closeBtn->enterColor = ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93"));
    m_closeBtn->setCornerRadius(3);
    m_closeBtn->setImage(QIcon(DevicePanelArt::pixmap(QStringLiteral("close_white"), 15)));
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { closeSetting(); });

    // The camera.
    icon(QStringLiteral("cameraLeftTipLogo"), QRect(15, 40, 16, 16));
    label(QStringLiteral("摄像头"), whiteText, 12, QRect(31, 40, 50, 20));
    label(QStringLiteral("选择禁用会导致摄像头不可用"), grey, 12, QRect(column, 42, 180, 15));
    label(QStringLiteral("镜像模式"), light, 12, QRect(W - 30 - 52, 41, 52, 20), Qt::AlignCenter);
    // The mirror button sits 14 left of its caption: at a width of 400 the caption starts at 318
    // and the button at 304.
    m_horizonconvertBtn->move(W - 30 - 52 - 14, 44);
    m_cameraItemBtn->setGeometry(column, 67, columnWidth, 28);

    // Whitening and beauty.
    placeBeautyRows(column, columnWidth, 100);

    // The microphone.
    icon(QStringLiteral("micLeftTipLogo"), QRect(15, 180, 16, 16));
    label(QStringLiteral("麦克风"), whiteText, 12, QRect(31, 178, 50, 20));
    label(
        QStringLiteral("选择禁用会导致麦克风不可用"), grey, 12, QRect(column, 178, W - column, 15));
    m_micItemBtn->setGeometry(column, 203, columnWidth, 28);
    m_micLogo->move(column, 236);
    m_micPhoneVolumeBar->setGeometry(column + 30, 236, columnWidth - 30, 30);
    icon(QStringLiteral("speakerTipLogo"), QRect(column, 276, 20, 20));
    m_frameGraph->move(column + 20, 279);

    // The speaker: the test sound and its volume.
    icon(QStringLiteral("louderLeftTipLogo"), QRect(15, 320, 16, 16));
    label(QStringLiteral("扬声器"), whiteText, 12, QRect(31, 318, 50, 20));
    m_louderItemBtn->setGeometry(column, 313, columnWidth, 28);
    m_speakerBtn->move(column, 351);
    icon(QStringLiteral("microphoneTipLogo"), QRect(column, 379, 20, 20));
    m_speakerVolumeBar->setGeometry(column + 25, 376, columnWidth - 25, 30);

    // The class mode.
    const int sliderLeft = column + 25;
    icon(QStringLiteral("classModeLeftTipLogo2"), QRect(15, 424, 16, 16));
    label(QStringLiteral("课堂模式"), whiteText, 12, QRect(33, 421, 70, 20));
    m_focusModeBtn->move(sliderLeft, 424);
    label(QStringLiteral("专注模式"), light, 12, QRect(sliderLeft + 20, 421, 70, 20));
    m_commonModeBtn->move(sliderLeft + 100, 424);
    label(QStringLiteral("普通模式"), light, 12, QRect(sliderLeft + 120, 421, 70, 20));

    // The channel, only for lessons that may switch it.
    int next = 439 + 15; // 15 below the class-mode buttons
    // The rows below are placed from next, which starts at 454. Without this block m_channelTBtn,
    // m_channelSBtn and the heading stay null, which selectChannel and users of the getters must
    // allow for.
    if (showSDKChannel) {
        m_channelSetingTipLabel
            = label(QStringLiteral("通道设置"), heading, 12, QRect(15, next, 70, 20));
        icon(QStringLiteral("classModeLeftTipLogo2"), QRect(15, next + 33, 16, 16));
        label(QStringLiteral("课室通道"), whiteText, 12, QRect(31, next + 30, 70, 20));
        m_channelTBtn = choiceButton(QStringLiteral("classModeBtn_Selected"));
        m_channelTBtn->setProperty("tag", 1001);
        m_channelTBtn->move(sliderLeft, next + 33);
        label(QStringLiteral("T通道"), light, 12, QRect(sliderLeft + 20, next + 30, 70, 20));
        m_channelSBtn = choiceButton(QStringLiteral("classModeBtn2"));
        m_channelSBtn->setProperty("tag", 1002);
        m_channelSBtn->move(sliderLeft + 100, next + 33);
        label(QStringLiteral("通道S"), light, 12, QRect(sliderLeft + 120, next + 30, 70, 20));
        for (QPushButton *b : {m_channelTBtn, m_channelSBtn})
            connect(b, &QPushButton::clicked, this, [this, b] {
                // Both buttons share this handler; b is captured by value, so each click reads its
                // own button's tag: 1001 sends true, 1002 sends false.
                if (LiveSettingDelegate *d = delegate())
                    d->switchMediaChannel(b->property("tag").toInt() == 1001);
            });
        // Moves the rest down by 63, so the other settings start at 517 instead of 454.
        next += 33 + 15 + 15;
    }
    // Other settings: the students' camera area.
    m_otherSetingTipLabel = label(QStringLiteral("其他设置"), heading, 12, QRect(15, next, 70, 20));
    icon(QStringLiteral("classModeLeftTipLogo2"), QRect(15, next + 33, 16, 16));
    label(QStringLiteral("摄像头区域"), whiteText, 12, QRect(31, next + 30, 80, 20));
    // Shown is the picture both buttons start with, until selectCameraArea is called.
    m_showCamareAreBtn = choiceButton(QStringLiteral("classModeBtn_Selected"));
    m_showCamareAreBtn->move(sliderLeft, next + 33);
    label(QStringLiteral("显示"), light, 12, QRect(sliderLeft + 20, next + 30, 70, 20));
    m_hideCamareAreBtn = choiceButton(QStringLiteral("classModeBtn2"));
    m_hideCamareAreBtn->move(sliderLeft + 100, next + 33);
    label(QStringLiteral("隐藏"), light, 12, QRect(sliderLeft + 120, next + 30, 70, 20));

    // The actions.
    connectSharedReports({throughDelegate(this, &LiveSettingDelegate::applyBeauty),
        throughDelegate(this, &LiveSettingDelegate::setDeviceVolume),
        throughDelegate(this, &LiveSettingDelegate::setTestSoundVolume),
        throughDelegate(this, &LiveSettingDelegate::setMirrorMode),
        throughDelegate(this, &LiveSettingDelegate::playTestSound)});
    connect(m_focusModeBtn, &QPushButton::clicked, this, [this] {
        if (LiveSettingDelegate *d = delegate())
            d->sendClassMode(0);
    });
    connect(m_commonModeBtn, &QPushButton::clicked, this, [this] {
        if (LiveSettingDelegate *d = delegate())
            d->sendClassMode(1);
    });
    // The delegate's argument means hide, so the show button sends false and the hide button true.
    connect(m_showCamareAreBtn, &QPushButton::clicked, this, [this] {
        if (LiveSettingDelegate *d = delegate())
            d->setCameraAreaShown(false);
    });
    connect(m_hideCamareAreBtn, &QPushButton::clicked, this, [this] {
        if (LiveSettingDelegate *d = delegate())
            d->setCameraAreaShown(true);
    });
}

void LiveSettingView::selectClassMode(bool focus)
{
    if (focus)
        markChoice(m_focusModeBtn, m_commonModeBtn);
    else
        markChoice(m_commonModeBtn, m_focusModeBtn);
}

void LiveSettingView::selectCameraArea(bool hidden)
{
    if (hidden)
        markChoice(m_hideCamareAreBtn, m_showCamareAreBtn);
    else
        markChoice(m_showCamareAreBtn, m_hideCamareAreBtn);
}

// The two channel buttons are created together, so testing one covers both. Without the channel
// row the call does nothing, and a caller need not know whether the row exists.
void LiveSettingView::selectChannel(bool isT)
{
    if (!m_channelTBtn)
        return;
    if (isT)
        markChoice(m_channelTBtn, m_channelSBtn);
    else
        markChoice(m_channelSBtn, m_channelTBtn);
}

// Looks through the application's top-level widgets by type, so the view needs no pointer to its
// window. The windows are only hidden and keep their state for the next showing.
void LiveSettingView::closeSetting()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<LiveSettingWindow *>(w))
            window->hide();
}

void LiveSettingView::backgroundPressed()
{
    m_cameraItemBtn->closeList();
    m_micItemBtn->closeList();
}

// Turns the selector's place into the delegate's kind: top is camera 0, middle microphone 1,
// bottom speaker 2. The title is remembered even when there is no delegate. Choosing the disabled
// entry in the middle selector, for example, sends kind 1 with enabled false.
void LiveSettingView::deviceItemSelected(
    const QString &title, SelectLocation location, const QString &id)
{
    int kind = 0;
    switch (location) {
    case SelectLocation::middle:
        kind = 1;
        currentMicTitle = title;
        break;
    case SelectLocation::bottom:
        kind = 2;
        currentSpeakerTitle = title;
        break;
    case SelectLocation::top:
        kind = 0;
        currentCameraTitle = title;
        break;
    default:
        // An unknown place must leave here, or kind would still be 0 and the change would reach
        // the camera.
        return;
    }
    if (LiveSettingDelegate *d = delegate())
        d->applyDeviceSetting(kind, title != DeviceItems::disabledTitle, id);
}
