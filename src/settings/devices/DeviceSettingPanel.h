#pragma once

#include "app/controls/SelectItemBtn.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/TRTCCloud.h"
#include "settings/model/DeviceItems.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

class CloseButton;
class PUIReleaseSlider;
class SoundWaveView;

// What the classroom's two device panels share: the camera, microphone and
// speaker drop-downs with their items, the beauty, whitening and volume
// sliders, the mirror box, the speaker test button, the microphone level
// meter and the two class-mode buttons. The pre-class card and the in-class
// panel lay them out and say what each action reports; the speaker test
// reports nothing without a speaker in the list.
//
// Main thread.
class DeviceSettingPanel : public QWidget, public SelectItemBackDelegate
{
    Q_OBJECT
public:
    explicit DeviceSettingPanel(QWidget *parent = nullptr);

    float beauty = 0;
    float white = 0;
    bool isConvert = false;
    QList<SelectItemModel> cameras;
    QList<SelectItemModel> micPhones;
    QList<SelectItemModel> speakers;
    std::optional<QList<TXMediaDeviceInfo>> txSpeakerList, txMicList, txCameraList;
    std::optional<QList<AgoraRtcDeviceInfo>> agoraSpeakerList, agoraMicList, agoraCameraList;

    // The system's defaults the first load puts first; tests set their own.
    using SystemDevicesProvider = std::function<DeviceItems::SystemDevices(
        const DeviceItems::DeviceList &microphones, const DeviceItems::DeviceList &cameras)>;
    static void setSystemDevicesProvider(SystemDevicesProvider provider);

    // The first load from the stored kit lists, and a refresh from fresh
    // ones (kind in the kit's device numbering, all: the three lists).
    void loadDevicesFromTRTC();
    void loadDevicesFromAgora();
    void updateDevicesFromTRTC(int kind, bool all,
        const std::optional<QList<TXMediaDeviceInfo>> &microphones,
        const std::optional<QList<TXMediaDeviceInfo>> &cameras,
        const std::optional<QList<TXMediaDeviceInfo>> &speakers);
    void updateDevicesFromAgora(int kind, bool all,
        const std::optional<QList<AgoraRtcDeviceInfo>> &microphones,
        const std::optional<QList<AgoraRtcDeviceInfo>> &cameras,
        const std::optional<QList<AgoraRtcDeviceInfo>> &speakers);

    // The camera or microphone drop-down names the device in use: "禁用"
    // without an id, the device with the id, else its first device.
    void showDeviceInUse(SelectItemBtn *button, const std::optional<QString> &id);
    // Open or close a drop-down's list; the other two lists are closed.
    void showMiclist(SelectItemBtn *sender);
    void showCameralist(SelectItemBtn *sender);
    void showSpeakerlist(SelectItemBtn *sender);

    // SelectItemBackDelegate: a picked entry.
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override;
    virtual void deviceItemSelected(
        const QString &title, SelectLocation location, const QString &id)
        = 0;

    // Shows a drop-down's title in the closed colour ("禁用" after a switched-off
    // device, or a title copied from the other panel).
    static void setClosedTitle(SelectItemBtn *button, const QString &title);
    // The mirror box's state and picture.
    void setConvert(bool on);
    // The class-mode marks: "classModeBtn_Selected" on the chosen button.
    static void markChoice(QPushButton *chosen, QPushButton *other);

    SelectItemBtn *cameraItemBtn() const { return m_cameraItemBtn; }
    SelectItemBtn *micItemBtn() const { return m_micItemBtn; }
    SelectItemBtn *louderItemBtn() const { return m_louderItemBtn; }
    QPushButton *micLogo() const { return m_micLogo; }
    SoundWaveView *frameGraph() const { return m_frameGraph; }
    PUIReleaseSlider *whiteBar() const { return m_whiteBar; }
    PUIReleaseSlider *beautyBar() const { return m_beautyBar; }
    PUIReleaseSlider *speakerVolumeBar() const { return m_speakerVolumeBar; }
    PUIReleaseSlider *micPhoneVolumeBar() const { return m_micPhoneVolumeBar; }
    QPushButton *horizonconvertBtn() const { return m_horizonconvertBtn; }
    CloseButton *speakerBtn() const { return m_speakerBtn; }
    QPushButton *focusModeBtn() const { return m_focusModeBtn; }
    QPushButton *commonModeBtn() const { return m_commonModeBtn; }

protected:
    // Builds the shared controls (the owner places them).
    void buildSharedControls();
    // The dark title bar across the top, 30 high, with "设置" in titleFrame.
    void buildHead(const QRect &titleFrame);
    // "美白" and "美颜" with their sliders, the whitening row's slider at top.
    void placeBeautyRows(int column, int columnWidth, int top);
    // A 15 x 15 picture button of a two-way choice.
    QPushButton *choiceButton(const QString &image);
    // What the shared controls report on release or click: the sliders keep
    // their value first, the mirror box flips first.
    struct SharedReports
    {
        std::function<void(float beauty, float white)> beauty;
        std::function<void(double)> micVolume;
        std::function<void(double)> speakerVolume;
        std::function<void(bool on)> mirror;
        std::function<void()> speakerTest;
    };
    void connectSharedReports(const SharedReports &reports);
    // A report that calls member of the panel's delegate, when it has one.
    template<typename Panel, typename Member>
    static auto throughDelegate(Panel *panel, Member member)
    {
        return [panel, member](auto... args) {
            if (auto *d = panel->delegate())
                (d->*member)(args...);
        };
    }
    QLabel *label(const QString &text, const QString &color, int pointSize, const QRect &frame,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QLabel *icon(const QString &name, const QRect &frame);
    void applyItems(const DeviceItems::Lists &lists);
    DeviceItems::Lists currentLists() const;
    // Either kit's lists into the three drop-downs (only the lists rebuilt).
    void applyDeviceLists(DeviceItems::Kit kit, int kind, bool all,
        const DeviceItems::DeviceList &microphones, const DeviceItems::DeviceList &cameraList,
        const DeviceItems::DeviceList &speakerList);
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The card hides nothing on a background press; the in-class panel hides
    // the camera and microphone lists.
    virtual void backgroundPressed() { }
    // Where the panel's own notices show.
    virtual QWidget *noticeHost() { return this; }

    SelectItemBtn *m_cameraItemBtn = nullptr;
    SelectItemBtn *m_micItemBtn = nullptr;
    SelectItemBtn *m_louderItemBtn = nullptr;
    QPushButton *m_micLogo = nullptr;
    SoundWaveView *m_frameGraph = nullptr;
    PUIReleaseSlider *m_whiteBar = nullptr;
    PUIReleaseSlider *m_beautyBar = nullptr;
    PUIReleaseSlider *m_speakerVolumeBar = nullptr;
    PUIReleaseSlider *m_micPhoneVolumeBar = nullptr;
    QPushButton *m_horizonconvertBtn = nullptr;
    CloseButton *m_speakerBtn = nullptr;
    QPushButton *m_focusModeBtn = nullptr;
    QPushButton *m_commonModeBtn = nullptr;

private:
    void toggleList(SelectItemBtn *sender);
    // The stored lists of one kit into the drop-downs, the kit's lists kept
    // in the order shown.
    template<typename Info>
    void loadDevices(std::optional<QList<Info>> &mics, std::optional<QList<Info>> &cams,
        const std::optional<QList<Info>> &speakerList);
    void rebuild(DeviceItems::DeviceList microphones, DeviceItems::DeviceList cameras,
        const DeviceItems::DeviceList &speakers,
        const std::function<void(const DeviceItems::DeviceList &, const DeviceItems::DeviceList &)>
            &storeReordered);
};
