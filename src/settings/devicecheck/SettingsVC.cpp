/*
 * Runs the whole device check: a step menu at the left, four step pages stacked in one scrolled
 * column, and a result page laid over both. The camera, speaker and microphone pages are made on
 * first visit, so a null page means a step that was not opened. Each page's nextBtnCallBack leads
 * to the following step, the microphone's to the result. Finish sends one report at a time, whose
 * outcome ends in reportFinished() or reportUnknown(). stopStepDevices() ends camera, monitor and
 * sound when the page closes.
 */
#include "settings/devicecheck/SettingsVC.h"

#include "api/HttpHandler.h"
#include "app/controls/NoMouseEventScrollView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/StoredCredentials.h"
#include "settings/devicecheck/SettingCameraView.h"
#include "settings/devicecheck/SettingLouderView.h"
#include "settings/devicecheck/SettingMicroPhoneView.h"
#include "settings/devicecheck/SettingSystemCheckView.h"
#include "settings/devicecheck/SettingWindow.h"
#include "settings/model/DeviceCheckReport.h"
#include "settings/model/DeviceCheckSteps.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QWheelEvent>

using namespace DeviceCheckSteps;

SettingsVC::SettingsVC(SettingWindowController *controller, QWidget *parent)
    : BaseVC(parent)
    , settingWindowC(controller)
{
    setObjectName(QStringLiteral("SettingsVC"));
    resize(640, viewHeight);
    buildPage();
}

// The step pages still exist here, since Qt deletes child widgets later, in the base class
// destructor.
SettingsVC::~SettingsVC()
{
    stopStepDevices();
}

void SettingsVC::buildPage()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
    setPalette(p);

    titleBackV = new QWidget(this);
    titleBackV->setObjectName(QStringLiteral("titleBackV"));
    titleBackV->setGeometry(0, 0, 640, 30);
    titleBackV->setStyleSheet(QStringLiteral("background: #F85415;"));
    titleLabel = new TextLabel(titleBackV);
    QFont f = titleLabel->font();
    f.setPixelSize(14);
    titleLabel->setFont(f);
    titleLabel->setTextColor(Qt::white);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setText(QStringLiteral("设备检测"));
    titleLabel->setGeometry((640 - 150) / 2, 5, 150, 20);
    // The window's own close button, at the bar's left end.
    closeBtn = new QPushButton(titleBackV);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setIcon(QIcon(QStringLiteral(":/images/close_white.png")));
    closeBtn->setIconSize(QSize(14, 14));
    closeBtn->setFlat(true);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setCursor(Qt::PointingHandCursor);
    closeBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    closeBtn->setGeometry(8, 5, 20, 20);
    connect(closeBtn, &QPushButton::clicked, this, [this] {
        // Inside a window, closing it is enough, because its close event makes the controller stop
        // the devices. closeWindow() serves a page that is itself the top-level window.
        if (QWidget *w = window(); w && w != this)
            w->close();
        else
            closeWindow();
    });

    leftBtnView = new SettingLeftView(this);
    leftBtnView->setGeometry(0, 30, 140, 140);
    // The callbacks hold this QPointer and test it, so a call that comes after the page is gone
    // does nothing.
    QPointer<SettingsVC> self(this);
    leftBtnView->clickedAtIndex = [self](int tag) {
        if (self)
            self->leftMenuClicked(tag);
    };

    scrollBase = new NoMouseEventScrollView(this);
    scrollBase->setObjectName(QStringLiteral("scrollBase"));
    scrollBase->setGeometry(140, 30, 640 - 140, viewHeight - 30);
    scrollBase->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still hold the position: scrollToStep() sets the vertical one and
    // shownStepY() reads it.
    scrollBase->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBase->setFocusPolicy(Qt::NoFocus);
    doucmentBaseV = new QWidget;
    doucmentBaseV->setObjectName(QStringLiteral("doucmentBaseV"));
    // 4 * viewHeight - 120 equals 4 * (viewHeight - 30): four pages, each as high as the scroll
    // area.
    doucmentBaseV->setFixedSize(640 - 140, 4 * viewHeight - 120);
    doucmentBaseV->setAutoFillBackground(true);
    QPalette white = doucmentBaseV->palette();
    white.setColor(QPalette::Window, Qt::white);
    doucmentBaseV->setPalette(white);
    scrollBase->setWidget(doucmentBaseV);

    sytemCheckV = new SettingSystemCheckView(doucmentBaseV);
    sytemCheckV->move(0, stepY(systemTag));
    sytemCheckV->nextBtnCallBack = [self] {
        if (self)
            self->showStepPage(cameraTag);
    };
    scrollToStep(systemTag);

    uploadBtn = new MouseEnterBtn(QStringLiteral("上传日志"), this);
    uploadBtn->setObjectName(QStringLiteral("uploadBtn"));
    uploadBtn->setGeometry(35, viewHeight - 20 - 35, 70, 35);
    connect(uploadBtn, &QPushButton::clicked, this, &SettingsVC::uploadlogNow);
}

// Makes the page when it is missing. Code that only stops or reads a step tests m_cameraCheckView
// instead, so that it does not make a page nobody opened. The speaker and microphone accessors
// work the same way.
SettingCameraView *SettingsVC::cameraCheckView()
{
    if (!m_cameraCheckView) {
        m_cameraCheckView = new SettingCameraView(doucmentBaseV);
        m_cameraCheckView->move(0, stepY(cameraTag));
        // A child added to a parent already on screen stays hidden until it is shown.
        m_cameraCheckView->show();
        QPointer<SettingsVC> self(this);
        m_cameraCheckView->nextBtnCallBack = [self] {
            if (self)
                self->showStepPage(speakerTag);
        };
    }
    return m_cameraCheckView;
}

SettingLouderView *SettingsVC::speakerCheckView()
{
    if (!m_speakerCheckView) {
        m_speakerCheckView = new SettingLouderView(doucmentBaseV);
        m_speakerCheckView->move(0, stepY(speakerTag));
        m_speakerCheckView->show();
        QPointer<SettingsVC> self(this);
        m_speakerCheckView->nextBtnCallBack = [self] {
            if (self)
                self->showStepPage(microphoneTag);
        };
    }
    return m_speakerCheckView;
}

SettingMicroPhoneView *SettingsVC::micPhoneCheckView()
{
    if (!m_micPhoneCheckView) {
        m_micPhoneCheckView = new SettingMicroPhoneView(doucmentBaseV);
        m_micPhoneCheckView->move(0, stepY(microphoneTag));
        m_micPhoneCheckView->show();
        QPointer<SettingsVC> self(this);
        m_micPhoneCheckView->nextBtnCallBack = [self] {
            if (self)
                self->showResultPage();
        };
    }
    return m_micPhoneCheckView;
}

int SettingsVC::shownStepY() const
{
    return scrollBase->verticalScrollBar()->value();
}

void SettingsVC::scrollToStep(int tag)
{
    scrollBase->verticalScrollBar()->setValue(stepY(tag));
}

// The path of the next buttons. The page is made before the scroll, so that it is there when its
// place comes into view.
void SettingsVC::showStepPage(int tag)
{
    switch (tag) {
    case cameraTag:
        cameraCheckView();
        break;
    case speakerTag:
        speakerCheckView();
        break;
    case microphoneTag:
        micPhoneCheckView();
        break;
    default:
        break;
    }
    scrollToStep(tag);
    // selectItem() only moves the mark. It does not call clickedAtIndex, so leftMenuClicked() does
    // not run on top of this.
    leftBtnView->selectItem(tag);
    if (tag == cameraTag)
        cameraCheckView()->startCapture();
    else if (tag == microphoneTag)
        micPhoneCheckView()->startMonitoring();
}

// The path of a click in the menu, where the mark has already moved. The tag's MenuRow decides
// which devices start and stop; a tag without a row does nothing here.
void SettingsVC::leftMenuClicked(int tag)
{
    const std::optional<MenuRow> row = menuRow(tag);
    if (!row)
        return;
    if (tag == cameraTag)
        cameraCheckView();
    else if (tag == speakerTag)
        speakerCheckView();
    else if (tag == microphoneTag)
        micPhoneCheckView();
    scrollToStep(tag);
    if (row->startCamera)
        cameraCheckView()->startCapture();
    if (row->startMonitor)
        micPhoneCheckView()->startMonitoring();
    if (row->stopCamera && m_cameraCheckView)
        m_cameraCheckView->stopCapture();
    if (row->stopMonitor && m_micPhoneCheckView)
        m_micPhoneCheckView->stopMonitoring();
}

void SettingsVC::showResultPage()
{
    if (!resultView) {
        resultView = new SettingCheckResult(this);
        resultView->setGeometry(0, 30, 640, viewHeight - 30);
        resultView->setDelegate(this, this);
    }
    resultView->raise();
    resultView->show();
    // A default result stands for a step that was not opened. This happens when the user goes from
    // the menu straight to the microphone step and answers it.
    const DeviceCheckStepResult unanswered;
    const QMap<QString, QString> dictionary = DeviceCheckReport::makeResultDictionary(
        m_cameraCheckView ? m_cameraCheckView->result() : unanswered,
        m_speakerCheckView ? m_speakerCheckView->result() : unanswered,
        m_micPhoneCheckView ? m_micPhoneCheckView->result() : unanswered);
    resultView->model = ResultModel::fromDictionary(dictionary);
    resultView->showResult();
}

QVariantMap SettingsVC::buildDeviceReport() const
{
    const DeviceCheckStepResult unanswered;
    const Preferences &prefs = Preferences::shared();
    return DeviceCheckReport::buildDeviceReport(sytemCheckV->facts(),
        m_cameraCheckView ? m_cameraCheckView->result() : unanswered,
        m_speakerCheckView ? m_speakerCheckView->result() : unanswered,
        m_micPhoneCheckView ? m_micPhoneCheckView->result() : unanswered,
        prefs.value(PrefKeys::orgId), prefs.value(PrefKeys::userId),
        QCoreApplication::applicationVersion());
}

// Called by the buttons of resultView, so resultView exists here. Again goes back to the first
// step but keeps the step pages, whose earlier answers hold until they are given anew.
void SettingsVC::checkResultButtonClicked(int tag)
{
    if (tag == 0) {
        resultView->hide();
        leftBtnView->selectItem(systemTag);
        scrollToStep(systemTag);
        return;
    }
    if (m_reportPending)
        return;
    // The last report got no answer but may have been stored. Sending it again could store it
    // twice, so this press only closes.
    if (m_reportMayBeStored) {
        closeWindow();
        return;
    }
    // Without a token the report cannot go; the teacher is told so at once.
    if (StoredCredentials::token().value_or(QString()).isEmpty()) {
        consoleLog(QStringLiteral("device check report not sent: no token"));
        reportFinished(false);
        return;
    }
    m_reportPending = true;
    // A paused service keeps the press waiting up to the request's time-out:
    // the button says what it waits for.
    resultView->finishBtn->setEnabled(false);
    resultView->finishBtn->setText(QStringLiteral("正在提交..."));
    // A report sent may still be stored after a long wait: past the time an
    // answer takes she is told the outcome is not known yet, and it comes.
    DelayedCall::restart(
        this, QStringLiteral("reportSlow"), HttpRequest::requestTimeoutMs(), [this] {
            // Both reportFinished() and reportUnknown() clear m_reportPending, so a late call
            // cannot put the waiting text back.
            if (!m_reportPending || !resultView)
                return;
            resultView->finishBtn->setText(QStringLiteral("提交结果待确认..."));
            DJTipHUD::showStatus(QStringLiteral("网络较慢，提交结果待确认"), this, 2);
        });
    QPointer<SettingsVC> self(this);
    HttpRequest::shared().uploadDeviceCheckReport(
        buildDeviceReport(), [self](const QByteArray &body, const QVariant &failure) {
            if (!self)
                return;
            // Comes before the success test, since a report that may have arrived is neither
            // accepted nor refused. The type is asked first because value() on a variant of
            // another type would give just a default object.
            if (HttpRequest::isNoAnswer(failure)
                && failure.value<HttpNoAnswer>().mayHaveArrived()) {
                self->reportUnknown();
                return;
            }
            // A body that is no JSON object gives an empty one, and toBool() is false for a
            // missing or non-boolean value. So "success": true is accepted, while "success": 1
            // counts as refused.
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            self->reportFinished(
                !failure.isValid() && reply.value(QStringLiteral("success")).toBool());
        });
}

void SettingsVC::reportUnknown()
{
    m_reportPending = false;
    // Turns the next press of finish into a plain close. The window stays open meanwhile, so the
    // notice can be read.
    m_reportMayBeStored = true;
    DelayedCall::cancel(this, QStringLiteral("reportSlow"));
    if (resultView) {
        resultView->finishBtn->setEnabled(true);
        resultView->finishBtn->setText(QStringLiteral("完成"));
    }
    DJTipHUD::showInstead(QStringLiteral("网络无应答，提交结果待确认"), this, 4);
}

// Also called without a request, when there is no token. A refusal gives the button back for
// another try.
void SettingsVC::reportFinished(bool accepted)
{
    m_reportPending = false;
    DelayedCall::cancel(this, QStringLiteral("reportSlow"));
    if (accepted) {
        closeWindow();
        return;
    }
    if (resultView) {
        resultView->finishBtn->setEnabled(true);
        resultView->finishBtn->setText(QStringLiteral("完成"));
    }
    // In place of the word that the outcome was not known yet.
    DJTipHUD::showInstead(QStringLiteral("上传失败"), this, 2);
}

// Can run several times in one close, from closeWindow(), the window's close event and the
// destructor, so it has to bear repeating. It does not end a test recording.
void SettingsVC::stopStepDevices()
{
    if (m_cameraCheckView)
        m_cameraCheckView->stopCapture();
    if (m_micPhoneCheckView)
        m_micPhoneCheckView->stopMonitoring();
    if (m_speakerCheckView)
        m_speakerCheckView->stopSound();
}

void SettingsVC::closeWindow()
{
    stopStepDevices();
    // Moved to a local and cleared in the member, so a repeated call does not ask the controller
    // for its window again.
    QPointer<SettingWindowController> controller = settingWindowC;
    settingWindowC = nullptr;
    QList<QWidget *> windows = WindowRegistry::shared().windows(WindowKind::DeviceCheck);
    // Adds the page's own window only when the registry does not list it, so that it is closed
    // once either way.
    if (controller && !windows.contains(controller->window()))
        windows.append(controller->window());
    // SettingWindow is deleted on close, but Qt leaves that to the event loop, so this page still
    // exists while the loop runs.
    for (QWidget *w : windows)
        w->close();
}
