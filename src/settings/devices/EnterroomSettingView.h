#pragma once

#include "settings/devices/DeviceSettingPanel.h"
#include "settings/devices/EnterSettingDelegate.h"

#include <QPointer>
#include <QTimer>
#include <functional>

class CloseButton;
class NetworkBarLayer;
class QPushButton;

// The pre-class device card, 400 x 620: devices, levels, beauty and mirror,
// the network test's result, the class mode and the enter button with its
// countdown. It reports the teacher's choices to the classroom controller,
// which drives it in turn (device lists, levels, the network result).
//
// Main thread.
class EnterroomSettingView : public DeviceSettingPanel
{
    Q_OBJECT
public:
    explicit EnterroomSettingView(const QRect &frame, QWidget *parent = nullptr);
    ~EnterroomSettingView() override;

    bool clickFinished = false;
    // The flicker of the network test: a 0.5 s repeating timer while it runs.
    QPointer<QTimer> timer;
    // Weak: an object that is also an EnterSettingDelegate.
    QPointer<QObject> delegateObject;
    EnterSettingDelegate *delegate() const;
    void setDelegate(QObject *object);

    // Delayed calls of the countdown (1 s steps); tests run them by hand.
    using After = std::function<void(int ms, QObject *context, std::function<void()> fn)>;
    void setAfter(After after) { m_after = std::move(after); }
    // The flicker's random width (0 to 30); tests fix it.
    void setRandomWidth(std::function<int()> random) { m_random = std::move(random); }

    // The network test (the controller calls these).
    void startNetworkTestAnimation();
    void exuteDynamicLayerAnimation();
    void showNetworkQuality(int quality);
    void retryNetTest();

    // The enter button and its countdown.
    void startEnterCountdown(int n);
    void closeTestSetting();

    // The class mode: the buttons and, after the server accepted, the mark.
    void focusModeAction();
    void commonModeAction();
    void selectClassMode(bool focus);

    void deviceItemSelected(
        const QString &title, SelectLocation location, const QString &id) override;

    CloseButton *finishBtn() const { return m_finishBtn; }
    QLabel *networkTestTipL() const { return m_networkTestTipL; }
    QLabel *networkResultL() const { return m_networkResultL; }
    QLabel *netErrorL() const { return m_netErrorL; }
    QPushButton *retryBtn() const { return m_retryBtn; }
    QWidget *statusColorDot() const { return m_statusColorDot; }
    NetworkBarLayer *greenWaveLayer() const { return m_greenWaveLayer; }
    NetworkBarLayer *grayLayer() const { return m_grayLayer; }
    SoundWaveView *speakerGraph() const { return m_speakerGraph; }
    // The enter button's title as text (the door picture as "[door]").
    QString finishTitle() const { return m_finishTitle; }

protected:
    // The classroom's view, as the class-mode notices.
    QWidget *noticeHost() override;

private:
    void layOut();
    void setFinishTitle(const QString &text, bool door, int doorSize);
    void sendClassMode(bool focus);

    After m_after;
    std::function<int()> m_random;
    quint64 m_countdownGeneration = 0;
    QString m_finishTitle;
    CloseButton *m_finishBtn = nullptr;
    QWidget *m_networkBaseV = nullptr;
    QLabel *m_networkTestTipL = nullptr;
    QLabel *m_networkResultL = nullptr;
    QLabel *m_netErrorL = nullptr;
    QPushButton *m_retryBtn = nullptr;
    QWidget *m_statusColorDot = nullptr;
    NetworkBarLayer *m_grayLayer = nullptr;
    NetworkBarLayer *m_greenWaveLayer = nullptr;
    SoundWaveView *m_speakerGraph = nullptr;
};
