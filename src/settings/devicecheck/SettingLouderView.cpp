#include "settings/devicecheck/SettingLouderView.h"

#include "settings/devicecheck/DeviceCheckMedia.h"
#include "settings/devicecheck/DeviceCheckStep.h"

using namespace DeviceCheckStep;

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
    louderList = deviceNameLine(this, QStringLiteral("default Built-in output"));
    playBtn = new MouseEnterBtn(QStringLiteral("播放"), this);
    playBtn->setGeometry(10, 150, 70, 30);
    volumeTip = caption(this, QStringLiteral("调节音量"));
    volumeTip->setGeometry(100, 150, 60, 30);
    // The slider's range 0…1 in hundredths.
    volumeBar = new QSlider(Qt::Horizontal, this);
    volumeBar->setRange(0, 100);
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
    }
    return m_audioPlayer;
}

void SettingLouderView::stopSound()
{
    if (m_audioPlayer)
        m_audioPlayer->stop();
}

void SettingLouderView::playAction()
{
    audioPlayer()->play();
}

void SettingLouderView::sliderAction()
{
    audioPlayer()->setVolume(float(volumeBar->value()) / 100.0f);
}

void SettingLouderView::nextAction(int tag)
{
    // The sound is left to run out.
    checkResult = tag == 0;
    checkResultStr = checkResult ? QStringLiteral("正常") : QStringLiteral("异常");
    checkResultReason = checkResult ? QStringLiteral("能听见") : QStringLiteral("不能听见");
    if (nextBtnCallBack)
        nextBtnCallBack();
}
