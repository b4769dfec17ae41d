#pragma once

#include "app/controls/TextLabel.h"
#include "settings/devicecheck/MouseEnterBtn.h"
#include "settings/model/DeviceCheckReport.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

class CameraFrameSource;

// The camera step: the default camera's live picture (the test picture where
// there is none) and the question whether it can be seen. Start and stop run
// on the main thread in the order called; a stop before the camera opened
// leaves it off. The last frame and the uploaded address live on the main
// thread only.
class SettingCameraView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingCameraView(QWidget *parent = nullptr);
    ~SettingCameraView() override;

    bool checkResult = false;
    QString checkResultStr = QStringLiteral("异常");
    QString checkResultReason = QStringLiteral("未检测");
    QString fileSaveURL;
    QImage image; // the last frame kept (at most one a second)
    std::function<void()> nextBtnCallBack;

    TextLabel *cameraTips = nullptr;
    TextLabel *cameraList = nullptr;
    QLabel *cameraDefaultView = nullptr;
    QWidget *cameraView = nullptr;
    MouseEnterBtn *visitableBtn = nullptr;
    MouseEnterBtn *unVisitableBtn = nullptr;

    void startCapture();
    void stopCapture();
    bool isCapturing() const;
    CameraFrameSource *viewSession() const { return m_session; }

    DeviceCheckStepResult result() const
    {
        return {checkResult, checkResultStr, checkResultReason, fileSaveURL, m_deviceName};
    }

private:
    void setupUI();
    void nextAction(int tag);
    void uploadSnapshot();
    void frameArrived();

    CameraFrameSource *m_session = nullptr;
    QString m_deviceName;
};
