#pragma once

#include "settings/devices/DeviceSettingPanel.h"
#include "settings/devices/LiveSettingDelegate.h"

#include <QPointer>
#include <optional>

class CloseButton;
class QLabel;

// The in-class settings panel, 400 wide and 531 high (581 with the media
// channel row): devices, beauty and mirror, the microphone's volume and
// level, the test sound, the class mode, the channel and the students'
// camera area. Every action goes to the classroom controller, which marks
// the choices.
//
// Main thread.
class LiveSettingView : public DeviceSettingPanel
{
    Q_OBJECT
public:
    LiveSettingView(const QRect &frame, const std::optional<QList<TXMediaDeviceInfo>> &trtcSpeakers,
        const std::optional<QList<TXMediaDeviceInfo>> &cameras,
        const std::optional<QList<TXMediaDeviceInfo>> &mics, bool showSDKChannel, bool isT,
        QWidget *parent = nullptr);
    LiveSettingView(const QRect &frame,
        const std::optional<QList<AgoraRtcDeviceInfo>> &agoraSpeakers,
        const std::optional<QList<AgoraRtcDeviceInfo>> &cameras,
        const std::optional<QList<AgoraRtcDeviceInfo>> &mics, bool showSDKChannel, bool isT,
        QWidget *parent = nullptr);

    std::optional<QString> currentMicId;
    std::optional<QString> currentCameraId;
    QString currentMicTitle;
    QString currentSpeakerTitle;
    QString currentCameraTitle;
    bool showSDKChannel = false;
    // Weak: an object that is also a LiveSettingDelegate.
    QPointer<QObject> delegateObject;
    LiveSettingDelegate *delegate() const;
    void setDelegate(QObject *object) { delegateObject = object; }

    // The marks (each sets two pictures and nothing else).
    void selectClassMode(bool focus);
    void selectCameraArea(bool hidden);
    void selectChannel(bool isT);

    // The close button: every settings window is hidden, nothing closed.
    void closeSetting();

    void deviceItemSelected(
        const QString &title, SelectLocation location, const QString &id) override;

    CloseButton *closeBtn() const { return m_closeBtn; }
    QPushButton *showCamareAreBtn() const { return m_showCamareAreBtn; }
    QPushButton *hideCamareAreBtn() const { return m_hideCamareAreBtn; }
    QPushButton *channelTBtn() const { return m_channelTBtn; }
    QPushButton *channelSBtn() const { return m_channelSBtn; }
    QLabel *otherSetingTipLabel() const { return m_otherSetingTipLabel; }
    QLabel *channelSetingTipLabel() const { return m_channelSetingTipLabel; }

protected:
    void backgroundPressed() override;

private:
    // What both constructors do once the kit's lists are stored.
    void setUp(
        const QRect &frame, bool channelRow, bool isT, void (DeviceSettingPanel::*loadDevices)());
    void layOut();

    CloseButton *m_closeBtn = nullptr;
    QPushButton *m_showCamareAreBtn = nullptr;
    QPushButton *m_hideCamareAreBtn = nullptr;
    QPushButton *m_channelTBtn = nullptr;
    QPushButton *m_channelSBtn = nullptr;
    QLabel *m_otherSetingTipLabel = nullptr;
    QLabel *m_channelSetingTipLabel = nullptr;
};
