#pragma once

#include "app/controls/ScreenShotToolView.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/HomeWorkControlDelegate.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/model/ClassRoomDataEntity.h"
#include "classroom/model/LessonClock.h"
#include "core/ColorGraphBtnType.h"
#include "core/LeftToolType.h"
#include "media/CameraIconView.h"
#include "media/ExtraFuncView.h"
#include "media/LiveRoomPusher.h"
#include "media/ScreenShareWindowController.h"
#include "panels/LiveRoomMaskTipView.h"
#include "panels/RosterVC.h"
#include "panels/StudyHubAlertDelegate.h"
#include "panels/TimeNetVCDelegate.h"
#include "panels/model/HeaderTexts.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/TRTCCloud.h"
#include "platform/rtc/TRTCParams.h"
#include "players/MediaPlayerDelegate.h"
#include "settings/devices/EnterSettingDelegate.h"
#include "settings/devices/LiveSettingDelegate.h"
#include "signalling/ZelRoomSocketDelegate.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CameraIconView;
class QScreen;
class QTimer;
class EnterroomSettingView;
class LiveSettingView;
class LiveSettingWindowController;
class QAudioOutput;
class QMediaPlayer;
class LiveClassRoomNetWorkView;
class LiveRoomTitleL;
class LiveRoomTopAlertView;
class LeftToolView;
class LeftToolExtendBtn;
class MoreToolsView;
enum class MoreToolType;
class RttProbeLoop;
class LiveRoomWC;
class NewRecordRemindVC;
class RecordRemindWC;
class LiveRoomScreenShare;
class LiveRoomPusher;
class LiveRoomRecordingTipView;
class RecordButton;
class QMenu;
class QAction;
class ClassroomSound;
class ClientMemberStatus;
class ConnectedUserView;
class HugeHandsUpView;
class StudyHubAlertView;
struct Notification;
class StudyHubTimeView;
class NewMediaVodPlayer;

// The classroom's root view and board: y grows downwards, as in every
// classroom view.
class LiveRoomView : public QWidget
{
    Q_OBJECT
public:
    explicit LiveRoomView(QWidget *parent = nullptr);
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override;
};

// The 30-point header bar; a drag from its empty part moves the window.
class LiveRoomHeaderBar : public QWidget
{
    Q_OBJECT
public:
    explicit LiveRoomHeaderBar(QWidget *parent = nullptr);
    std::function<void()> onDragStart;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The classroom controller: one per open classroom, the content of the
// classroom window. It owns the classroom's views, is the room delegate of
// the signalling connection, and reaches the subsystems around it through
// its neighbours.
//
// Main thread.
class LiveRoomVC : public QObject,
                   public ZelRoomSocketDelegate,
                   public LiveTipViewDelegate,
                   public TRTCCloudDelegate,
                   public AgoraRtcEngineDelegate,
                   public LiveRoomUIManagerDelegate,
                   public CameraIconDelegate,
                   public ExtraFuncViewDelegate,
                   public EnterSettingDelegate,
                   public LiveSettingDelegate,
                   public ScreenShotDelegate,
                   public StudyHubAlertDelegate,
                   public ScreenShareWindowControllerDelegate,
                   public LiveRoomPusherDelegate,
                   public RosterVCDelegate,
                   public TimeNetVCDelegate,
                   public MediaPlayerDelegate,
                   public HomeWorkControlDelegate
{
    Q_OBJECT
public:
    LiveRoomVC(std::optional<TRTCParams> currentParam,
        std::shared_ptr<const ClassRoomDataEntity> classRoomDataEntity, bool isTRTC,
        QObject *parent = nullptr);
    ~LiveRoomVC() override;

    // Creation state.
    bool isTRTC = true;
    std::optional<TRTCParams> currentParam;
    std::optional<ScheduleDetailmodel> entity; // the lesson; its tableId is the class id
    std::optional<ScheduleDetailmodel> oldEntity; // the lesson the entry point held
    std::shared_ptr<const ClassRoomDataEntity> classRoomDataEnity;
    QList<ClassRoomStudentModel> studentArr;
    QPointer<LiveRoomWC> delegate; // the window controller

    // Room state.
    bool socketExist = false;
    bool monitorExist = false;
    bool hasAlert = false;
    quint32 delayRt = 0;
    quint32 cpu = 0;
    SDKNetworkStatus sdkAVNetwork = SDKNetworkStatus::excellent;
    bool isRecording() const;
    double timeFromGap = 0;
    double timeToGap = 0;
    double timeCurrentGap = 0;
    bool roomChatOpened = false;
    // The reminder window asking before leaving (or about recording): made on
    // first need, kept until the classroom is left.
    QPointer<RecordRemindWC> newRecordmindWC;
    QPointer<NewRecordRemindVC> newRecordmindVc;

    // Media (LiveRoomVC_Media*.cpp).
    TRTCCloud *engine = nullptr; // the T kit, while this classroom uses it
    quint64 agoraLocalUid = 0;
    AgoraVideoEncoderConfiguration agoraEncoderConfigure;
    QList<QPointer<CameraIconView>> cameraIcons; // every tile, the teacher's first
    QList<int> qualityArr;
    // The chosen devices: absent = not chosen yet, "" = switched off.
    struct DeviceChoice
    {
        std::optional<QString> currentCameraId;
        std::optional<QString> currentMicId;
    } liveSettingV;
    // The latest device lists (microphones, cameras, speakers) handed to the
    // device panels: the kind and flag of the refresh, then the lists.
    struct DeviceLists
    {
        int kind = 0;
        bool flag = false;
        QList<RtcDeviceInfo> microphones, cameras, speakers;
    };
    DeviceLists deviceLists;
    std::function<void(const DeviceLists &)> onDevicesLoaded;
    // A join is under way (its failure shows on the mask).
    bool mediaJoining = false;
    // The media service was lost while in the room, and no join has entered
    // the media room since: the room's next entry joins it again.
    bool mediaLost = false;

    // The S kit: made on first use, nothing after leaving its channel until
    // a join makes a new one.
    AgoraRtcEngineKit *agoraEngine();
    CameraIconView *teacherIcon();
    CameraIconView *tileForUid(const QString &userId) const;
    // A member's tile, made when the member's media arrives first.
    CameraIconView *makeMemberTile(const QString &userId, const QString &name);

    void openLocalCamera();
    void openLocalMicrophone();
    void setLocalMicrophoneOff(bool off);
    void setLocalCameraOff(bool off);
    void loadTRTCDevices(unsigned kind, bool flag);
    void loadAgoraDevices(int type, bool all);
    // The device panel on screen takes the latest lists: the card during the
    // device test; in class the settings window, which opens for them.
    void refreshDevicePanels();
    // The device of a kind that runs: none while it is off, "" for the kit's
    // own, else the chosen device's id.
    std::optional<QString> cameraInUse() const;
    std::optional<QString> microphoneInUse() const;
    void openLocalDevices();
    void finishDeviceTest();
    // The room entry's layout settings: dock side, logo, camera area shown.
    void applyRoomLayoutSettings();
    // joinChannel (below) and its continuations.
    void enterTRTCRoom();
    void joinAgoraWithToken(const QVariant &reply, qint64 userCode, std::optional<qint64> roomId);
    void joinAgoraChannel(std::optional<qint64> uid, std::optional<qint64> roomId);
    void handleAgoraJoinSuccess(const QString &channel, quint64 uid, int elapsed);
    void leaveTRTCRoom();
    void leaveAgoraChannel();
    // After the media service was lost: the media room again, on a fresh
    // signature (the T kit) or the room's token (the S kit).
    void rejoinMediaRoom();
    // The media service lost the classroom (its session ended, or the
    // service went away): while the room stays in class the media room is
    // entered again a moment later; a room lost too enters it on its return.
    void mediaServiceLost();
    static constexpr int kMediaRejoinDelayMs = 1500;
    void setUpAgoraRemoteVideo(const QVariantMap &details, CameraIconView *tile, quint64 uid);
    // The teacher's user code from the lesson's list (the last match).
    std::optional<qint64> teacherUserCode() const;
    // The channel switch.
    void switchMediaChannel(bool toTRTC) override;
    void showChannelSymbol();
    // A switch asked for and not answered: told once the room says which
    // channel it holds.
    void channelLearnt(bool trtc);
    // What became of a switch. Told under the room's mask, or covered by it,
    // it is told again when the mask goes.
    void tellChannel(const QString &text, int seconds);
    void tellChannelHeldByMask(bool masked);

    // TRTCCloudDelegate.
    void onEnterRoom(qint64 result) override;
    void onError(qint32 code, const std::optional<QString> &message) override;
    void onUserExit(const QString &userId, int reason) override;
    void onUserVideoAvailable(const QString &userId, bool available) override;
    void onUserSubStreamAvailable(const QString &userId, bool available) override;
    void onStatistics(const TRTCStatistics &statistics) override;
    void onUserVoiceVolume(const QList<TRTCVolumeInfo> &volumes, int totalVolume) override;
    void onNetworkQuality(
        const TRTCQualityInfo &local, const QList<TRTCQualityInfo> &remote) override;
    void onSpeedTestResult(const TRTCSpeedTestResult &result) override;
    void onScreenCaptureStarted() override;
    void onScreenCaptureStoped(int reason) override;
    void onDeviceChange(const QString &deviceId, int type, int state) override;

    // AgoraRtcEngineDelegate.
    void didJoinedOfUid(AgoraRtcEngineKit &, quint64 uid, int elapsed) override;
    void didOfflineOfUid(AgoraRtcEngineKit &, quint64 uid, int reason) override;
    void remoteVideoStateChangedOfUid(
        AgoraRtcEngineKit &, quint64 uid, int state, int reason, int elapsed) override;
    void remoteAudioStateChangedOfUid(
        AgoraRtcEngineKit &, quint64 uid, int state, int reason, int elapsed) override;
    void tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &token) override;
    void rtcEngineRequestToken(AgoraRtcEngineKit &) override;
    void rtcEngineConnectionDidLost(AgoraRtcEngineKit &) override;
    void reportAudioVolumeIndicationOfSpeakers(AgoraRtcEngineKit &,
        const QList<AgoraRtcAudioVolumeInfo> &speakers, int totalVolume) override;
    void device(AgoraRtcEngineKit &, const QString &deviceId, int type, int state) override;
    void reportRtcStats(AgoraRtcEngineKit &, const AgoraChannelStats &stats) override;
    void lastmileQuality(AgoraRtcEngineKit &, int quality) override;
    void didOccurError(AgoraRtcEngineKit &, int errorCode) override;
    void networkQuality(AgoraRtcEngineKit &, quint64 uid, int txQuality, int rxQuality) override;

    // The root view, built on first use (then the set-up of the room views).
    LiveRoomView *view();

    // Lazily built views.
    LiveRoomHeaderBar *headerBar();
    LiveRoomTitleL *centerTitleL();
    LiveClassRoomNetWorkView *networkL();
    QLabel *channelSymbol();
    LiveRoomTitleL *timeTipL();
    QWidget *liveRoomBaseV();
    LiveRoomMaskTipView *loadingTipView();
    LiveRoomTopAlertView *topAlertV();
    // The tool bar at the board's right edge, its clicks handled here.
    LeftToolView *leftToolView();
    // The tab that collapses the bar past the board's edge and back.
    LeftToolExtendBtn *leftToolExtendBtn();
    void extendLeftToolAction();
    // The more-tools pop-up: shown beside the tool bar by its "更多" button,
    // parked far past the bar otherwise.
    MoreToolsView *moreToolV();
    void moreToolAction();
    void parkMoreTools();
    void placeMoreTools();
    void handleMoreTool(MoreToolType type);
    // The colour board for a tool: beside the bar at the pen's or the text's
    // height, or hidden for the other tools.
    void showColorBoardFor(LeftToolType tool);
    void hideBoards();
    void detailBtnEnter(const QVariant &tag);
    // A tool button (its tag) or the board itself (no tag) was left.
    void colorBoardLeft(const QString &notification, const QVariant &tag);
    // The break controls, built on first use.
    LiveRoomUIManager *uiManager();

    ClassroomNeighbours::Set &neighbours() { return m_neighbours; }

    // The tool bar's tools (LiveRoomVC_Tools.cpp).
    int currentType = 1; // the canvases' drawing mode, a DrawType raw value
    int leftToolIndex = 1;
    void handleToolAction(LeftToolType tool);
    // The drawing mode (a DrawType raw value) of the main board and every
    // document canvas; document windows opened later start in it.
    void setDrawingMode(int drawType);
    // A shape chosen on the colour board: every canvas draws it and the
    // tool bar's pen button carries it (selecting the pen when another tool
    // was selected).
    void selectShape(ColorGraphBtnType shape);
    // A pen colour chosen on the colour board opened for the text tool
    // (forText) or the pen: that tool becomes the bar's selected tool.
    void penColorChosen(bool forText);
    // The tool bar's chat button (refused in a temporary classroom).
    void showRoomChat();
    // A canvas's tool shortcut, from ClassTool::shared().
    void toolShotCut();
    RttProbeLoop &probes() { return *m_probes; }

    // Pictures and screenshots put on the main board, uploaded, then
    // announced to the room (LiveRoomVC_Pictures.cpp).
    void importBoardImage();
    void screenshotToBoard();
    // The screenshot pop-up's rows: keep the windows on screen, or hide them.
    void screenshotFromShotTool(bool hideWindows);
    // The main board's screenshot key.
    void captureScreenToMainBoard();
    // The screenshot pop-up beside the tool bar, shown while the pointer is
    // on the screenshot button or inside it.
    ScreenShotToolView *shotScreenTool();
    void shotButtonHovered(bool entered);
    void hiddenShotTool();
    void hideShotScreenTool();
    void placeShotScreenTool();
    // ScreenShotDelegate: its rows keep (false) or hide the windows.
    void takeScreenshot(bool hideOwnWindows) override;
    void chooseFile(bool) override { }
    void uploadBoardImage(const std::shared_ptr<BoardPicture> &picture);
    void placeBoardPicture(
        const std::shared_ptr<BoardPicture> &picture, double visibleY, bool inHistory);

    // Entering the room: first the pre-class device test
    // (LiveRoomVC_DeviceTest.cpp), on its own waits.
    struct DeviceTestTiming
    {
        int prepareMs = 2000; // devices opening, then the card
        int resultMs = 11000; // a speed test's result
        bool enterAtOnce = false; // no test: the devices open and the class is entered
    };
    static void setDeviceTestTimingForTesting(const DeviceTestTiming &timing);
    static DeviceTestTiming deviceTestTiming();
    bool deviceTestMode = false;
    // The pre-class card, made on first use with the channel's device lists
    // and kept for the classroom's life.
    EnterroomSettingView *testSettingView();
    void enterDeviceTestMode();
    void checkCameraPermission();
    void checkMicrophonePermission();
    void waitForSourcePrepared();
    void startMicrophoneTest();
    void applyClosedCamera();
    void networkCheckResult();
    // A device that could not be opened while testing (kind 0 camera,
    // 1 microphone): the alert, once per device.
    void showDeviceOpenFailure(int kind);
    // EnterSettingDelegate.
    void selectTestDevice(int kind, bool enabled, const QString &deviceId) override;
    void setTestBeauty(float beauty, float whitening) override;
    void setTestMirrorMode(bool on) override;
    void setTestDeviceVolume(double volume) override;
    void setDeviceVolume(double volume) override;
    void startSpeakerTest() override;
    void startNetworkSpeedTest() override;
    void enterClassFromDeviceTest() override;
    void setTestFocusMode(bool focus) override;
    void showModeSwitchFailure() override;
    std::optional<QString> lessonTableId() const override;
    QWidget *noticeView() override;
    // The test sound "test.mp3" as a file the media layer can play (empty
    // when the application has none).
    static QString testSoundPath();

    // The in-class settings (LiveRoomVC_Settings.cpp): the header's gear
    // button opens the panel's window, made on first use and re-placed on
    // every opening.
    QPushButton *settingButton();
    void settingAction();
    // The panel, made on first use for the channel in use; kept until the
    // classroom closes.
    LiveSettingView *liveSettingPanel();
    QPointer<LiveSettingWindowController> liveSetVWinController;
    // The test sound of the in-class panel, on the default output.
    QMediaPlayer *speakSound();
    // LiveSettingDelegate.
    void applyDeviceSetting(int kind, bool enabled, const QString &deviceId) override;
    void applyBeauty(float beauty, float whitening) override;
    void setTestSoundVolume(double volume) override;
    void playTestSound() override;
    void setMirrorMode(bool on) override;
    void sendClassMode(int mode) override;
    void setCameraAreaShown(bool hide) override;
    void setCameraAreaHidden(bool hide);
    // The media room was joined; the signalling room is joined once.
    void mediaRoomJoined();
    void connectRoomSocket();
    void connectMonitorSocket();
    void sendRttProbe(bool isAck);
    // The network indicator while no probe is answered: no delay, no quality.
    void showNetworkUnmeasured();
    // While an answer is awaited (the join, a probe), a room silent for
    // silentMs is judged lost (a stalled server closes nothing); counted in
    // checks every checkMs, so time this program did not run (a suspended
    // machine) is no silence. Tests shorten both.
    void setRoomSilenceTiming(int checkMs, qint64 silentMs);
    static constexpr qint64 kRoomSilentMs = 10000;
    void showForcedExitAlert(const QString &text);
    QPointer<QWidget> forcedExitAlert() const { return m_forcedExitAlert; }
    void hideMask();
    // The media room's own steps hide the mask, but not while it tells of
    // the signalling room (connecting, syncing, reconnecting, its error):
    // the room connection lost with the media service stays on screen.
    void hideMediaMask();
    void checkRoomSilence();

    // Leaving. closeWindow runs once; later calls return at once.
    void closeWindow(const QVariant &sender);
    void leaveRoomSocket();
    void minAction();
    bool isClosed() const { return m_closed; }

    // The window went to another screen and the board's margins were measured
    // for it: the views, the docked tiles and the documents follow.
    void screenDidChange();
    // The screen the classroom is on: its window's, or before the window is
    // made the one it will open on.
    QScreen *classroomScreen() const;

    // LiveTipViewDelegate.
    void joinChannel() override;
    void clearUserSig() override;

    // ZelRoomSocketDelegate.
    void socketDidConnect(ZelRoomSocket &) override;
    void socketDidDisconnect(ZelRoomSocket &) override;
    void receiveErrorCode(ZelRoomSocket &, qint32 code) override;
    void receiveMemberResponse(ZelRoomSocket &, const ProtoMsg::MemberResponse *msg) override;
    void permissionHistoryList(ZelRoomSocket &, const ProtoMsg::PermissionControl *msg) override;
    // The board's history lists go to the board.
    void trailHistoryList(ZelRoomSocket &, const ProtoMsg::TrailHistoryList *msg) override;
    void textHistoryList(ZelRoomSocket &, const ProtoMsg::TextHistoryList *msg) override;
    void rectHistoryList(ZelRoomSocket &, const ProtoMsg::CanvasRectHistoryList *msg) override;
    void ellipseHistoryList(
        ZelRoomSocket &, const ProtoMsg::CanvasEllipseHistoryList *msg) override;
    void imageHistoryList(ZelRoomSocket &, const ProtoMsg::ImageHistoryList *msg) override;
    void canvasScrollHistoryList(
        ZelRoomSocket &, const ProtoMsg::CanvasScrollHistoryList *msg) override;
    void receiveReconnect(ZelRoomSocket &, const ProtoMsg::MemberReconnect *msg) override;
    void socketMemberLogout(ZelRoomSocket &) override;
    void socketMemberKickOut(ZelRoomSocket &) override;
    void receiveRTT(ZelRoomSocket &, const ProtoMsg::ClassroomRTTControl *msg) override;
    void receiveSwitchChannel(ZelRoomSocket &, const ProtoMsg::SwitchChannel *msg) override;
    void channelControlList(ZelRoomSocket &, const ProtoMsg::SwitchChannelHistory *msg) override;
    // Class break, students' notices and classroom settings.
    void receiveClassRestCtrl(ZelRoomSocket &, const ProtoMsg::ClassRestControl *msg) override;
    void receiveMessageNoticeControl(ZelRoomSocket &, const ProtoMsg::MessageNotice *msg) override;
    // The room's layout settings changed: dock side, logos, camera area.
    void receiveClassroomSettingChanged(
        ZelRoomSocket &, const ProtoMsg::ClassroomSettings *msg) override;

    // Members' presence, tiles and devices (LiveRoomVC_Members.cpp).
    void receiveMemberOnlineStatusResponse(
        ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusResponse *msg) override;
    void receiveMemberOnlineListChanged(
        ZelRoomSocket &, const ProtoMsg::MemberOnlineStatusListResponse *msg) override;
    void receiveDevicePropsMsg(ZelRoomSocket &, const ProtoMsg::DevicesProps *msg) override;
    void devicePropsHisMsg(ZelRoomSocket &, const ProtoMsg::DevicesPropsHistory *msg) override;
    void cameraControlHistoryList(
        ZelRoomSocket &, const ProtoMsg::CameraControlHistoryList *msg) override;
    void receiveCameraControl(ZelRoomSocket &, const ProtoMsg::CameraControl *msg) override;
    // Records the member and creates, refreshes or removes its tile; a list
    // entry (replaying) leaves the layout to the list's end.
    void updateMemberTiles(bool replaying, const ProtoMsg::MemberOnlineStatusResponse &msg);
    void refreshMemberTile(
        CameraIconView *tile, const ProtoMsg::MemberOnlineStatusResponse &msg, bool replaying);
    void startMemberVideo(const QString &uid);
    void startTRTCRemoteView(CameraIconView *tile, const QString &uid);

    // Operations on members and the roster's buttons
    // (LiveRoomVC_Operations.cpp).
    void receiveOperationMsg(ZelRoomSocket &, const ProtoMsg::OperationMessage *msg) override;
    void applyIndividualOperation(const ProtoMsg::OperationMessage &msg);
    void applyOperationToAll(const ProtoMsg::OperationMessage &msg);
    // A roster button (tag 10 stage, 11 drawing right, 12 microphone, 13 cup)
    // of the member's row.
    void handleRosterButton(int tag, const std::shared_ptr<ClientMemberStatus> &member);

    // The roster window and the hands-up icon (LiveRoomVC_Roster.cpp).
    // The roster panel, made on first need and kept until the classroom
    // closes; its window is kept for the run.
    RosterVC *rosterVC();
    void openRoster();
    void closeRoster();
    void handleRosterButton(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) override;
    HugeHandsUpView *handsupView();
    void placeHandsUp();
    void updateRosterMember(const QString &uid, const std::shared_ptr<ClientMemberStatus> &member);
    void reloadRosterStudents();
    QWidget *rosterNoticeView();
    void updateHandsUp(bool lowered, const std::shared_ptr<ClientMemberStatus> &member);

    // Lianmai (LiveRoomVC_Lianmai.cpp, its dialogs in _LianmaiViews).
    void setUpLianmai();
    void receiveMicConnection(ZelRoomSocket &, const ProtoMsg::MicConnection *msg) override;
    void receiveMicConnectList(ZelRoomSocket &, const ProtoMsg::MicConnectionList *msg) override;
    void answerMicConnectionRequest(bool confirmed, StudyAlertAction action,
        const std::optional<QList<ProtoMsg::MicConnection>> &messages,
        StudyHubAlertView *alert) override;
    void toggleMicConnection(const std::shared_ptr<ClientMemberStatus> &member) override;
    // "studyHubQuestionTimeOver": a connected student's answering time ends.
    void studyHubTimeOver(const Notification &notification);
    void refreshLianmaiToolButton();
    // The tool bar's lianmai item: the panel of the students on the stage.
    void openLianmaiPanel();
    void showRequestAlert(const ProtoMsg::MicConnection &msg);
    void hideRequestAlert(const QString &uid);
    // The students' request cards over the classroom, or floating whole over
    // the screen while the classroom is a strip beside a share.
    void placeRequestAlerts();
    void placeRequestAlert(StudyHubAlertView *alert);
    void closeLianmaiAlert(StudyHubAlertView *alert);
    // The panel's list again, shown or not.
    void refreshLianmaiPanel();
    // The set of members changed: the panel, when shown, on top and anew.
    void refreshLianmaiPanelForMembers();
    void memberLeftStudyHub(const QString &uid);
    // The pointer entered or left the tool bar's lianmai button.
    void showConnectedUsers();
    void hideConnectView();
    void lianmaiButtonLeft();
    ConnectedUserView *connectedUserView();
    QPointer<StudyHubAlertView> studyAlert;
    // The students whose request the teacher accepted, until the service
    // says whether the connection began.
    QSet<QString> m_lianmaiAccepted;
    // A state report for such a student.
    void acceptedLianmaiAnswered(const QString &uid, const QString &name, qint32 status,
        qint64 remaining, bool stateChanged);

    // Trophies (LiveRoomVC_Rewards.cpp).
    void receiveReward(ZelRoomSocket &, const ProtoMsg::ClassroomRewardControl *msg) override;
    void rewardHistoryList(
        ZelRoomSocket &, const ProtoMsg::ClassroomRewardHistoryList *msg) override;
    void applyRewardHistory(const ProtoMsg::ClassroomRewardControl &control);
    void rewardFirstStudent();
    void giveTrophy(qint64 count, const QString &uid, bool decrease);
    // "trophy.mp3", loaded on first use; none without the file.
    ClassroomSound *sound();
    CameraIconView *firstTileOf(const QString &uid) const;

    // The class media window (LiveRoomVC_MediaPlayer.cpp): made by the first
    // media open, reused by every later one, dropped when the classroom is left.
    QPointer<NewMediaVodPlayer> mmplayer;
    void receiveMediaControlMsg(ZelRoomSocket &, const ProtoMsg::MediaControl *msg) override;
    // MediaPlayerDelegate: the window's own actions, sent to the class.
    void sendMediaPlay(const QString &url) override;
    void sendMediaPause(const QString &url) override;
    void sendMediaResume(const QString &url) override;
    void sendMediaSeek(qint64 position) override;
    void closeMediaWindow() override;
    void toggleMediaWindowSize(bool enlarged) override;
    void moveMediaWindow(double x, double y, const QRectF &frame) override;
    void raiseMediaWindow(const QString &wid) override;
    bool refusedWhileAway(QWidget *over) override;
    void sendMediaControl(const QString &url, ProtoMsg::MediaControlType controlType);
    // A file a cloud-drive page chose, opened for the whole class: a web
    // window, or the media window followed by a seek.
    void openWebViewFile(const QVariantMap &record);
    // Leaving: the page stops and the window goes.
    void dropMediaPlayer();

    // Window control received (LiveRoomVC_Windows.cpp).
    void receiveWindowControl(ZelRoomSocket &, const ProtoMsg::WindowControl *msg) override;
    // Opens a window for the class at the teacher's choice: when the room
    // gives it back it comes in front of her own panels.
    void sendOwnOpen(const ProtoMsg::WindowControl &m);
    void windowControlList(ZelRoomSocket &, const ProtoMsg::WindowHistory *msg) override;
    void receiveArrangeMentCtrl(
        ZelRoomSocket &, const ProtoMsg::ArrangementImportControl *msg) override;
    void receiveLearningMaterialCtrl(
        ZelRoomSocket &, const ProtoMsg::LearningMaterialsFileDirectory *msg) override;
    // Web-view controls go to the web window their cid names.
    void receiveWebViewCtrl(ZelRoomSocket &, const ProtoMsg::WebViewControl *msg) override;
    // Page documents go to the documents (LiveRoomVC_Documents.cpp).
    void receiveDocumentControlMsg(ZelRoomSocket &, const ProtoMsg::DocumentControl *msg) override;
    // Slide decks go to the documents (LiveRoomVC_Ppt.cpp); their history
    // list is not replayed: a late joiner's decks come from the window
    // history.
    void receivePPTControlMsg(ZelRoomSocket &, const ProtoMsg::PptControl *msg) override;
    // Lectures (LiveRoomVC_Lecture.cpp). The last lecture control received,
    // whatever its type: its question names the attachments the teacher may
    // open; a question message changes that question too.
    void receiveCoursewareControlMsg(
        ZelRoomSocket &, const ProtoMsg::CoursewareControl *msg) override;
    void receiveSubjectControl(ZelRoomSocket &, const ProtoMsg::SubjectControl *msg) override;
    std::optional<ProtoMsg::CoursewareControl> currentEntity;
    // The teacher's outgoing video: 640 x 480 while the tile is maximised,
    // small otherwise.
    void applyTeacherEncoder(bool large);

    // Homework windows (LiveRoomVC_Homework.cpp): made by the homework
    // neighbour from live controls only; their moves, sizes and closing go
    // out as window controls.
    void receiveHomework(ZelRoomSocket &, const ProtoMsg::HomeworkControl *msg) override;
    // The replayed homework history makes no windows.
    void homeworkHistoryList(ZelRoomSocket &, const ProtoMsg::HomeworkHistoryList *) override { }
    void moveHomeworkWindow(HomeworkWindowHandle &window, double x, double y) override;
    void toggleHomeworkWindowSize(bool maximised, HomeworkWindowHandle &window) override;
    void closeHomeworkWindow(HomeworkWindowHandle &window) override;
    void sendWindowSizeToggle(bool maximised, const QString &wid);
    // A final submission: the lesson's homework data again.
    void homeworkFinalSubmitted() override;

    // The countdown timer and the study-hub answer timers
    // (LiveRoomVC_Timers.cpp).
    void openCountdownTimer();
    // TimeNetVCDelegate: nothing is sent without the lesson's id.
    void sendCountdownTimerControl(
        const QString &webDuration, int kind, double x, double y) override;
    void receiveTimer(ZelRoomSocket &, const ProtoMsg::CDTimerControls *msg) override;
    // A study-hub room's online list: the panel made once at frame, its tick
    // started.
    void startStudyHubTimer(const QRect &frame);
    StudyHubTimeView *studyHubTimeView() const;

    // The tiles' mouse actions and hover bars (LiveRoomVC_Tiles.cpp).
    void animateCameraUndock(CameraIconView *tile, bool send, double x, double y) override;
    void sendCameraFrame(bool send, CameraIconView *tile, double w, double h, double x, double y);
    void sendCameraMoved(CameraIconView *tile, double x, double y) override;
    void sendCameraMaximized(bool maximised, CameraIconView *tile, bool send) override;
    void sendCameraMinimized(CameraIconView *tile, bool send) override;
    void raiseCameraWindow(CameraIconView *tile) override;
    void cameraPressed(CameraIconView *tile) override;
    void cameraReleased(CameraIconView *tile) override;
    void handleCameraExtraAction(
        ExtraViewActionType type, bool on, const QString &uid, bool forAll) override;
    // The line between the dock and the documents while a tile is pressed.
    QWidget *areaDivideLine();

    // The lesson clock (LiveRoomVC_Clock.cpp): started once, as the media
    // room is entered after the device test; one tick a second.
    void startClassTimeTips();
    void updateTimeTips();
    void stopClassTimeTips();
    static void setLessonClockForTesting(LessonClock::Clock clock);
    QTimer *clockTimer() const { return m_clockTimer; }

    // Screen sharing (LiveRoomVC_ScreenShare.cpp): the share-area window,
    // the capture on the channel in use, and the way back.
    std::optional<TRTCScreenCaptureSourceInfo> fullScreenShareSource;
    QString currentShareToken; // the helper's token, kept for the classroom
    QPointer<ScreenShareWindowController> screenShareWC;
    LiveRoomScreenShare *agoraShareWindow();
    void startScreenShare();
    void startScreenShareCapture() override;
    void updateScreenShareArea(const QRect &frame) override;
    void stopScreenShare() override;
    void startHelperShare(quint32 displayId, const QRectF &rect);
    void startHelperShareWithToken(const QVariant &reply, quint32 displayId, const QRectF &rect);
    // The captured area of a share frame, and its screen's display id.
    static QRectF shareCaptureRect(const QRect &frame);
    static quint32 shareDisplayId(const QRect &frame);

    // Class recording (LiveRoomVC_Recording.cpp): teachers only; the
    // recorder program does the recording.
    LiveRoomPusher *livePusher();
    RecordButton *recordButton();
    LiveRoomRecordingTipView *recordTipView();
    QMenu *recordRightMenu();
    // Puts the check mark on the record-way item of that way.
    void markRecordWay(bool local);
    void startRecording(bool start, bool beforeClass);
    void showRecordPrompt(bool beforeClass);
    void answerStartRecordPrompt(bool yes);
    void answerStopRecordPrompt(bool yes);
    void showPresentWindow();
    void recordAction();
    void recordWayAction(QAction *item);
    void recordingStateChanged(bool recording, const std::optional<QString> &message) override;
    // Leaving: the recorder is told to quit when this run started it.
    void exitRecorder();
    void placeRecordViews();
    // "v" and the program's version at the board's bottom left.
    void addVersionLabel();
    QLabel *versionLabel() const { return m_versionLabel; }

    // The device and system report (LiveRoomVC_Report.cpp): built from the
    // engine in use, posted once per event; nothing comes back.
    QVariantMap deviceStatusReport(quint8 reason);
    void reportDeviceStatus(quint8 reason);

    // The media log folder, "KVX_TXLog_T" under the application's log folders.
    static QString mediaLogFolderPath();

private:
    void viewDidLoad();
    void layoutRoomViews();
    void placeTestSettingView();
    void showEnterRoomFail(qint64 code);
    void refreshNetworkIndicator();
    QString teacherName() const;
    std::optional<QString> teacherId() const;

    ClassroomNeighbours::Set m_neighbours;
    std::unique_ptr<RttProbeLoop> m_probes;
    QPointer<LiveRoomView> m_view;
    QPointer<LiveRoomHeaderBar> m_headerBar;
    QPointer<LiveRoomTitleL> m_centerTitleL;
    QPointer<LiveClassRoomNetWorkView> m_networkL;
    QPointer<QLabel> m_channelSymbol;
    std::optional<bool> m_channelPending; // the channel asked for, unanswered
    QString m_channelWordUnderMask; // told while the mask was up
    QPointer<LiveRoomTitleL> m_timeTipL;
    QPointer<QWidget> m_liveRoomBaseV;
    QPointer<LiveRoomMaskTipView> m_loadingTipView;
    QPointer<LiveRoomTopAlertView> m_topAlertV;
    QPointer<LeftToolView> m_leftToolView;
    QPointer<LeftToolExtendBtn> m_leftToolExtendBtn;
    QPointer<MoreToolsView> m_moreToolV;
    QPointer<ScreenShotToolView> m_shotScreenTool;
    QTimer *m_shotHideTimer = nullptr;
    QTimer *m_roomSilenceCheck = nullptr;
    qint64 m_roomSilentMs = kRoomSilentMs;
    quint64 m_roomActivity = 0; // the socket's activity at the last check
    int m_silentChecks = 0; // checks since, while an answer was awaited
    bool m_joinAwaited = false; // connected, the server's "success" not yet come
    QPointer<QWidget> m_forcedExitAlert;
    QPointer<CameraIconView> m_teacherIcon;
    QPointer<QWidget> m_areaDivideLine;
    void openWindowContent(ZelRoomSocket &socket, ProtoMsg::WindowControl &message);
    // The board or the documents area moved from (board, documentsOrigin):
    // the windows on them follow.
    void followBoard(const QRectF &board, const QPointF &documentsOrigin);
    // The roster window stands clear of the camera column.
    void keepRosterClearOfCameras();
    void openWebContent(const ProtoMsg::WindowControl &message);
    // Attaches the tile to this controller: its delegate and its bar's.
    void adoptTile(CameraIconView *tile);
    QPointer<EnterroomSettingView> m_testSettingView;
    QPointer<LiveSettingView> m_liveSettingPanel;
    QPointer<QPushButton> m_settingButton;
    QPointer<QMediaPlayer> m_speakSound;
    QPointer<QAudioOutput> m_speakOutput;
    void closeSettings();
    void stopDeviceTests();
    QList<bool> m_tileBarsShown; // level bar, microphone icon, name, before the test
    bool m_cameraAlertShown = false;
    bool m_micAlertShown = false;
    void startKitSpeedTest();
    void feedTestMicrophoneLevel(int level);
    void feedPanelMicrophoneLevel(int level);
    void applyMemberStage(CameraIconView *tile, bool replaying);
    void applyRewardCount(CameraIconView *tile, const QString &uid);
    AgoraRtcEngineKit *m_agoraEngine = nullptr;
    bool m_agoraEngineDropped = false;
    std::unique_ptr<LiveRoomUIManager> m_uiManager;
    QPointer<StudyHubTimeView> m_studyHubTimeView;
    bool m_closed = false;
    // While the room's list of windows is applied after a (re)join.
    bool m_listingWindows = false;
    // Windows the teacher opened for the class, until the room gives them back.
    QSet<QString> m_ownOpens;
    std::unique_ptr<ClassroomSound> m_trophySound;
    QPointer<ConnectedUserView> m_connectedUserView;
    std::unique_ptr<LessonClock> m_lessonClock;
    QTimer *m_clockTimer = nullptr;
    void syncClockFields();
    void lessonClockOpenedBeforeStart();
    void lessonClockOpenedInLesson();
    void lessonClockReachedStart();
    QRect shareFrame() const;
    // The visible area of the classroom's screen (1200 x 680 without one).
    QRect classroomVisibleFrame() const;
    void arrangeWindowsForShare();
    std::optional<TRTCScreenCaptureSourceInfo> displaySource(quint32 display);
    void showShareTokenFailure();
    // The share ended without the teacher's stop: ended on screen as a stop
    // does, and told why.
    void endShareWithWord(const QString &word);
    void watchShareHelper();
    void shareUserJoined();
    void shareUserLeft();
    bool m_shareHelperWatched = false;
    bool m_shareSeen = false; // the helper's share user is in the room
    // A share started or ended while recording: the recorder is told.
    void recordShareChanged(bool isDesk);
    quint32 m_shareDisplayId = 0;
    std::optional<QSize> m_roomMinimumSize; // the classroom window's, during a share
    std::optional<QRect> m_roomFrameBeforeShare; // where the classroom window goes back to
    QList<QPointer<QWidget>> m_mainsPutAside; // the main windows a share took out of sight
    // The tiles out of the dock when a share began, and where they were: the
    // strip docks every tile, the end of the share puts these back.
    struct FreeTile
    {
        QPointer<CameraIconView> tile;
        QRectF frame;
        bool isScale = false;
    };
    QList<FreeTile> m_freeTilesBeforeShare;
    void putBackFreeTiles();
    bool m_isRecording = false;
    bool m_pusherAttached = false;
    QPointer<RecordButton> m_recordButton;
    QPointer<LiveRoomRecordingTipView> m_recordTipView;
    QPointer<QMenu> m_recordRightMenu;
    QPointer<QLabel> m_versionLabel;
    bool checkTeacher();
    void beginRecording();
    NewRecordRemindVC *showReminderWindow();
    // The reminder is a window of its own, above the classroom: while the
    // classroom's mask is up it is held back, and comes again with the room.
    void holdReminderUnderMask(bool masked);
    bool m_reminderHeld = false;
    void setRecordButtonImage(bool recording);
    QPointer<RosterVC> m_rosterVC;
    QPointer<HugeHandsUpView> m_handsupView;
};
