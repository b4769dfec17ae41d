#include "settings/devicecheck/SettingLouderView.h"

#include "settings/devicecheck/DeviceCheckMedia.h"

namespace {
TextLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new TextLabel(parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setTextColor(Qt::black);
    label->setText(text);
    return label;
}
} // namespace

SettingLouderView::SettingLouderView(QWidget *parent)
    : QWidget(parent)
{
    resize(500, 420);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setupUI();
}

void SettingLouderView::setupUI()
{
    louderTips = caption(this, QStringLiteral("扬声器:"));
    louderTips->setGeometry(10, 10, 70, 30);
    louderList = caption(this, QStringLiteral("default Built-in output"));
    louderList->setAlignment(Qt::AlignCenter);
    louderList->setStyleSheet(
        QStringLiteral("border: 0.5px solid lightgray; border-radius: 3px; color: black;"));
    louderList->setGeometry(100, 10, 500 - 100 - 30, 20);
    playBtn = new MouseEnterBtn(QStringLiteral("播放"), this);
    playBtn->setGeometry(10, 150, 70, 30);
    volumeTip = caption(this, QStringLiteral("调节音量"));
    volumeTip->setGeometry(100, 150, 60, 30);
    // The slider's range 0…1 in hundredths.
    volumeBar = new QSlider(Qt::Horizontal, this);
    volumeBar->setRange(0, 100);
    volumeBar->setValue(50);
    volumeBar->setGeometry(170, 150, 500 - 170 - 30, 20);
    visitableBtn = new MouseEnterBtn(QStringLiteral("可以听到"), this);
    visitableBtn->setGeometry(100, 420 - 30 - 30, 100, 30);
    unVisitableBtn = new MouseEnterBtn(QStringLiteral("不可以听到"), this);
    unVisitableBtn->setGeometry(500 - 100 - 100, 420 - 30 - 30, 100, 30);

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
