/*
 * Plays a test sound at a chosen volume and records whether it was heard. The speaker's name is
 * read again at each play and each answer, so both follow a device plugged in or removed
 * meanwhile. The player is made on first use by audioPlayer(), which playing and moving the slider
 * both go through. nextAction() turns the answer, the speaker and the player's failure state into
 * the result fields and then calls nextBtnCallBack.
 */
#include "settings/devicecheck/SettingLouderView.h"

#include "app/notices/DJTipHUD.h"
#include "settings/devicecheck/DeviceCheckMedia.h"
#include "settings/devicecheck/DeviceCheckStep.h"
#include "settings/model/DeviceItems.h"

using namespace DeviceCheckStep;

namespace {
const QString &kNoSpeaker = DeviceItems::noSpeaker;
const QString kCannotPlay = QStringLiteral("测试声音无法播放");
} // namespace

SettingLouderView::SettingLouderView(QWidget *parent)
    : QWidget(parent)
{
    setUpPage(this);
    setupUI();
}

void SettingLouderView::setupUI()
{
    louderTips = caption(this, QStringLiteral("扬声器:"));
    louderTips->setGeometry(10, 10, 70, 30);
    louderList = deviceNameLine(this, kNoSpeaker);
    findSpeaker();
    playBtn = new MouseEnterBtn(QStringLiteral("播放"), this);
    playBtn->setGeometry(10, 150, 70, 30);
    volumeTip = caption(this, QStringLiteral("调节音量"));
    volumeTip->setGeometry(100, 150, 60, 30);
    // The slider's range 0…1 in hundredths.
    volumeBar = new QSlider(Qt::Horizontal, this);
    volumeBar->setRange(0, 100);
    // Set before valueChanged is connected, so the start value makes no player. It matches the 0.5
    // that audioPlayer() gives a new one.
    volumeBar->setValue(50);
    volumeBar->setGeometry(170, 150, 500 - 170 - 30, 20);
    visitableBtn = yesButton(this, QStringLiteral("可以听到"));
    unVisitableBtn = noButton(this, QStringLiteral("不可以听到"));

    connect(playBtn, &QPushButton::clicked, this, &SettingLouderView::playAction);
    connect(volumeBar, &QSlider::valueChanged, this, &SettingLouderView::sliderAction);
    connect(visitableBtn, &QPushButton::clicked, this, [this] { nextAction(0); });
    connect(unVisitableBtn, &QPushButton::clicked, this, [this] { nextAction(1); });
}

DeviceTestSound *SettingLouderView::audioPlayer()
{
    if (!m_audioPlayer) {
        m_audioPlayer = DeviceCheckMedia::current().makeTestSound(this);
        m_audioPlayer->setVolume(0.5f);
        connect(
            m_audioPlayer, &DeviceTestSound::playbackFailed, this, &SettingLouderView::cannotPlay);
    }
    return m_audioPlayer;
}

void SettingLouderView::stopSound()
{
    if (m_audioPlayer)
        m_audioPlayer->stop();
}

bool SettingLouderView::findSpeaker()
{
    const QString name = DeviceCheckMedia::current().speakerName();
    m_deviceName = name;
    louderList->setText(name.isEmpty() ? kNoSpeaker : name);
    return !name.isEmpty();
}

void SettingLouderView::playAction()
{
    if (!findSpeaker()) {
        DJTipHUD::showStatus(kNoSpeaker, this, 2);
        return;
    }
    audioPlayer()->play();
}

void SettingLouderView::cannotPlay()
{
    DJTipHUD::showStatus(kCannotPlay, this, 2);
}

void SettingLouderView::sliderAction()
{
    // Goes through audioPlayer() even before the first play, so that a volume chosen early is
    // kept: 80 gives 0.8.
    audioPlayer()->setVolume(float(volumeBar->value()) / 100.0f);
}

void SettingLouderView::nextAction(int tag)
{
    // The sound is left to run out. Without a speaker, or a sound that could
    // not play, nothing was heard from it, whatever the answer.
    const bool found = findSpeaker();
    // The member is tested directly, since audioPlayer() would make a player just to ask it.
    // Without a player no failure counts.
    const bool failed = m_audioPlayer && m_audioPlayer->hasFailed();
    checkResult = tag == 0 && found && !failed;
    checkResultStr = checkResult ? QStringLiteral("正常") : QStringLiteral("异常");
    // The device outranks the answer: a yes without a speaker gives "异常" with kNoSpeaker as the
    // reason.
    checkResultReason = !found ? kNoSpeaker
        : failed               ? kCannotPlay
        : checkResult          ? QStringLiteral("能听见")
                               : QStringLiteral("不能听见");
    if (nextBtnCallBack)
        nextBtnCallBack();
}
