/*
 * Uses the microphone in two separate ways: live monitoring through m_audioEngine and a test
 * recording through MicrophoneRecording. startMonitoring() looks up the device and notes whether
 * there is one, which nextAction() later needs to judge the answer. recordAudioAction() asks for a
 * microphone session of its own and follows the recording by signals, which drive the button's
 * text, the level meter and fileSaveURL. isRecording is set from the press until the recording
 * finishes, and blocks both a second recording and an answer.
 */
#include "settings/devicecheck/SettingMicroPhoneView.h"

#include "app/notices/DJTipHUD.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "platform/rtc/RtcMicrophoneSession.h"
#include "settings/devicecheck/DeviceCheckMedia.h"
#include "settings/devicecheck/DeviceCheckStep.h"
#include "settings/devicecheck/MicrophoneRecording.h"

using namespace DeviceCheckStep;

SettingMicroPhoneView::SettingMicroPhoneView(QWidget *parent)
    : QWidget(parent)
{
    setUpPage(this);
    setupUI();
}

// Defined here, where RtcMicrophoneSession is a complete type: the header only declares it, and
// unique_ptr needs the full class to delete it.
SettingMicroPhoneView::~SettingMicroPhoneView()
{
    // A running recording carries on by itself; only the monitor ends here.
    stopMonitoring();
}

void SettingMicroPhoneView::setupUI()
{
    louderTips = caption(this, QStringLiteral("麦克风:"));
    louderTips->setGeometry(10, 10, 70, 30);
    louderList = deviceNameLine(this, QStringLiteral("未检查到麦克风"));
    louderList->setObjectName(QStringLiteral("microphoneList"));
    playBtn = new MouseEnterBtn(QStringLiteral("录音"), this);
    playBtn->setObjectName(QStringLiteral("recordBtn"));
    playBtn->setGeometry(10, 150, 70, 30);
    frameGraph = new SoundWaveView(this);
    frameGraph->isVertical = false;
    frameGraph->setGeometry(100, 150, width() - 140, 50);
    frameGraph->setupLayers();
    volumeTip = caption(this, QStringLiteral("调节音量"));
    volumeTip->setGeometry(100, 220, 60, 30);
    volumeBar = new QSlider(Qt::Horizontal, this);
    volumeBar->setRange(0, 100);
    volumeBar->setValue(60);
    volumeBar->setGeometry(170, 220, 500 - 170 - 30, 20);
    visitableBtn = yesButton(this, QStringLiteral("可以听到且看到"), 120);
    unVisitableBtn = noButton(this, QStringLiteral("不可以听到或看到"), 120);

    connect(playBtn, &QPushButton::clicked, this, &SettingMicroPhoneView::recordAudioAction);
    connect(volumeBar, &QSlider::valueChanged, this, &SettingMicroPhoneView::sliderAction);
    connect(visitableBtn, &QPushButton::clicked, this, [this] { nextAction(0); });
    connect(unVisitableBtn, &QPushButton::clicked, this, [this] { nextAction(1); });
}

QString SettingMicroPhoneView::recordingFilePath()
{
    return AppFolders::appFolderPath() + QStringLiteral("/audioCheck.wav");
}

void SettingMicroPhoneView::startMonitoring()
{
    // Ends the old monitor before a new session is made, so a repeated start does not leave two
    // running.
    stopMonitoring();
    m_audioEngine = DeviceCheckMedia::current().makeMicrophone();
    m_microphoneFound = false;
    if (!m_audioEngine)
        return;
    const QString name = m_audioEngine->microphoneName();
    // Settled by the name alone, before the start is tried. If monitoring then fails, the step can
    // still pass on the user's answer.
    m_microphoneFound = !name.isEmpty();
    m_deviceName = name;
    if (!name.isEmpty())
        louderList->setText(name);
    // The slider may have moved while no session was there; its kept value reaches the new one
    // here.
    m_audioEngine->setMonitorVolume(m_monitorVolume);
    QString error;
    if (!m_audioEngine->startMonitoring(&error)) {
        // The step stays usable without hearing oneself.
        consoleLog(error);
        // With the session gone, isMonitoring() returns false and the slider only stores its
        // value.
        m_audioEngine.reset();
    }
}

void SettingMicroPhoneView::stopMonitoring()
{
    if (!m_audioEngine)
        return;
    m_audioEngine->stopMonitoring();
    m_audioEngine.reset();
}

MicrophoneRecording *SettingMicroPhoneView::recorder() const
{
    return m_recorder;
}

bool SettingMicroPhoneView::isMonitoring() const
{
    return m_audioEngine && m_audioEngine->isMonitoring();
}

void SettingMicroPhoneView::sliderAction()
{
    // Slider hundredths become a fraction: 60 gives 0.6.
    m_monitorVolume = float(volumeBar->value()) / 100.0f;
    if (m_audioEngine)
        m_audioEngine->setMonitorVolume(m_monitorVolume);
}

void SettingMicroPhoneView::recordAudioAction()
{
    if (isRecording)
        return;
    isRecording = true;
    const QString before = playBtn->text();
    playBtn->setText(QStringLiteral("正在录制.."));

    QString error;
    MicrophoneRecording *recording = MicrophoneRecording::start(
        DeviceCheckMedia::current().makeMicrophone(), recordingFilePath(), &error);
    if (!recording) {
        // Nothing runs: the step is idle again and the teacher may retry.
        isRecording = false;
        playBtn->setText(before);
        consoleLog(QStringLiteral("录音无法开始：") + error);
        return;
    }
    m_recorder = recording;
    // The recording can outlive this page. The receiver named in each connect lets Qt drop the
    // connection when that widget is destroyed, so no signal reaches a deleted page.
    connect(recording, &MicrophoneRecording::countdownTitle, playBtn, &QPushButton::setText);
    // Levels are scaled by 100 for the meter: 0.25 becomes 25.
    connect(recording, &MicrophoneRecording::levelChanged, frameGraph,
        [this](double level) { frameGraph->setVolume(level * 100.0); });
    connect(recording, &MicrophoneRecording::finished, this, [this] {
        isRecording = false;
        playBtn->setText(QStringLiteral("重新录制"));
        frameGraph->setVolume(0);
    });
    // The address comes by its own signal, not with finished. result() passes on what fileSaveURL
    // holds when it is called, so a report built before this signal goes without this recording's
    // address.
    connect(recording, &MicrophoneRecording::uploaded, this,
        [this](const QString &address) { fileSaveURL = address; });
    // The report would go without the recording: the teacher hears it.
    connect(recording, &MicrophoneRecording::uploadFailed, this,
        [this] { DJTipHUD::showStatus(QStringLiteral("录音上传失败"), window(), 2); });
}

void SettingMicroPhoneView::nextAction(int tag)
{
    // Only the session goes; m_microphoneFound keeps its value and is still read below.
    stopMonitoring();
    if (isRecording)
        return;
    // Without a microphone the step failed, whatever was heard (a test tone
    // stands in for the missing device).
    checkResult = tag == 0 && m_microphoneFound;
    checkResultStr = checkResult ? QStringLiteral("正常") : QStringLiteral("异常");
    checkResultReason = !m_microphoneFound ? QStringLiteral("未检查到麦克风")
        : checkResult                      ? QStringLiteral("能听见且看见")
                                           : QStringLiteral("不能听见或看见");
    if (nextBtnCallBack)
        nextBtnCallBack();
}
