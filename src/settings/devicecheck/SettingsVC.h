#pragma once

#include "app/controls/TextLabel.h"
#include "app/shell/BaseVC.h"
#include "settings/devicecheck/MouseEnterBtn.h"
#include "settings/devicecheck/SettingCheckResult.h"
#include "settings/devicecheck/SettingLeftView.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariantMap>

class OssClient;
class SettingCameraView;
class SettingLouderView;
class SettingMicroPhoneView;
class SettingSystemCheckView;
class SettingWindowController;

// The device-check page: a step menu at the left and a page area showing
// one of four steps (system, camera, speaker, microphone), then the results.
// Finishing posts the report; only an accepted report closes the window.
// The page also zips and uploads the media logs ("上传日志").
//
// Main thread.
class SettingsVC : public BaseVC, public CheckResultDelegate
{
    Q_OBJECT
public:
    explicit SettingsVC(SettingWindowController *settingWindowC, QWidget *parent = nullptr);
    ~SettingsVC() override;

    static constexpr int viewHeight = 450;

    QPointer<SettingWindowController> settingWindowC;
    QWidget *titleBackV = nullptr;
    TextLabel *titleLabel = nullptr;
    QPushButton *closeBtn = nullptr;
    SettingLeftView *leftBtnView = nullptr;
    QScrollArea *scrollBase = nullptr;
    QWidget *doucmentBaseV = nullptr;
    SettingSystemCheckView *sytemCheckV = nullptr;
    SettingCheckResult *resultView = nullptr;
    MouseEnterBtn *uploadBtn = nullptr;
    QPointer<OssClient> client;

    // Made and placed on first use.
    SettingCameraView *cameraCheckView();
    SettingLouderView *speakerCheckView();
    SettingMicroPhoneView *micPhoneCheckView();
    // Whether a step view has been placed in the page area yet.
    bool hasCameraStep() const { return m_cameraCheckView; }
    bool hasSpeakerStep() const { return m_speakerCheckView; }
    bool hasMicrophoneStep() const { return m_micPhoneCheckView; }
    // The page area's scroll position (top down: 0 the system step).
    int shownStepY() const;

    void checkResultButtonClicked(int tag) override;
    void closeWindow();
    void uploadlogNow();
    // The camera, the monitor and the test sound, each when its step is placed.
    void stopStepDevices();

    QVariantMap buildDeviceReport() const;
    bool isReportPending() const { return m_reportPending; }
    bool isLogUploadRunning() const { return m_logUploadRunning; }

    // The media logs' folder and archive.
    static QString logFolderName() { return QStringLiteral("KVX_TXLog_T"); }
    static QString logZipPath();

private:
    void buildPage();
    void leftMenuClicked(int tag);
    void showStepPage(int tag);
    void scrollToStep(int tag);
    void showResultPage();
    void reportFinished(bool accepted);
    // The report went and its answer was lost: it may be stored.
    void reportUnknown();

    // The log upload (SettingsVC_LogUpload.cpp).
    void uploadTXLog();
    void zipped(bool ok, const QString &error);
    void putLogZip(const QVariantMap &data, const QString &userId, const QString &version);
    void finishLogUpload(bool ok, const QString &error);
    void endLogUpload();

    SettingCameraView *m_cameraCheckView = nullptr;
    SettingLouderView *m_speakerCheckView = nullptr;
    SettingMicroPhoneView *m_micPhoneCheckView = nullptr;
    bool m_reportPending = false;
    // This check's report may be stored already: 完成 sends no second one.
    bool m_reportMayBeStored = false;
    bool m_logUploadRunning = false;
};
