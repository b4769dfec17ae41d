// Class recording: who may record, the prompts, the record button and its
// record-way menu, and what the recorder reports back.
#include "classroom/LiveRoomVC.h"

#include "app/controls/RecordButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomWC.h"
#include "core/DelayedCall.h"
#include "core/Preferences.h"
#include "media/LiveRoomPusher.h"
#include "media/LiveRoomRecordingTipView.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "panels/LiveRoomWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <utility>

namespace {

// The button's pictures: "recordNow" while recording, "unRecord" otherwise.
QIcon recordImage(const QString &name)
{
    // A picture in the resources wins; otherwise the icon is drawn here, so a missing file still
    // gives a visible button. The circle is 28 across in a 48-pixel square, which leaves 10 on
    // each side. A name other than "recordNow" gets the white ring, and that includes the
    // "checkBtn" mark of the menu.
    const QString path = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(path))
        return QIcon(path);
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("recordNow")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(248, 84, 21));
        p.drawEllipse(QRectF(10, 10, 28, 28));
    } else {
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(QRectF(10, 10, 28, 28));
    }
    return QIcon(pixmap);
}

} // namespace

bool LiveRoomVC::isRecording() const
{
    return m_isRecording;
}

// The recorder is one shared object, so the first call from a classroom claims it by setting class
// id, delegate and record way. Later calls return it untouched, which keeps a way chosen in the
// menu. Code that reached the recorder without this call could find the settings of an earlier
// classroom.
LiveRoomPusher *LiveRoomVC::livePusher()
{
    LiveRoomPusher &pusher = LiveRoomPusher::shared();
    if (!m_pusherAttached) {
        // First use in this classroom: the class and this controller.
        m_pusherAttached = true;
        // A classroom without a lesson id still records: the service files
        // such recordings under class "5", as the class report does.
        const QString tableId = entity ? entity->tableId.value_or(QString()) : QString();
        pusher.classId = tableId.isEmpty() ? QStringLiteral("5") : tableId;
        pusher.setDelegate(this, this);
        // Each classroom starts from its own way: a temporary classroom
        // records locally, a lesson pushes a live stream.
        pusher.isLocalRecord = Global::shared().isTempClass;
        markRecordWay(pusher.isLocalRecord);
    }
    return &pusher;
}

void LiveRoomVC::markRecordWay(bool local)
{
    // The menu is built with the mark of the way that holds; before that
    // there is nothing to mark.
    if (!m_recordRightMenu)
        return;
    // Marks by position, so the order in which recordRightMenu adds its items matters: item 0 is
    // the live stream, item 1 the local recording. With local true, item 1 gets the mark and item
    // 0 an empty icon.
    const QList<QAction *> items = m_recordRightMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setIcon(i == (local ? 1 : 0) ? recordImage(QStringLiteral("checkBtn")) : QIcon());
}

RecordButton *LiveRoomVC::recordButton()
{
    if (!m_recordButton) {
        m_recordButton = new RecordButton(headerBar());
        m_recordButton->setToolTip(QStringLiteral("录制"));
        m_recordButton->recordButtonRightMouseAction
            = [this](RecordButton &) { return recordRightMenu(); };
        connect(m_recordButton, &QPushButton::clicked, this, [this] { recordAction(); });
        // m_recordButton must be set before this line: setRecordButtonImage calls recordButton()
        // again, and with the member still null that would build buttons without end.
        setRecordButtonImage(false);
        m_recordButton->show();
    }
    return m_recordButton;
}

void LiveRoomVC::setRecordButtonImage(bool recording)
{
    const QString name = recording ? QStringLiteral("recordNow") : QStringLiteral("unRecord");
    recordButton()->setProperty("imageName", name);
    m_recordButton->setImage(recordImage(name));
}

LiveRoomRecordingTipView *LiveRoomVC::recordTipView()
{
    if (!m_recordTipView)
        m_recordTipView = new LiveRoomRecordingTipView(view());
    return m_recordTipView;
}

QMenu *LiveRoomVC::recordRightMenu()
{
    if (!m_recordRightMenu) {
        m_recordRightMenu = new QMenu(QStringLiteral("画板右键"), view());
        QAction *remote = m_recordRightMenu->addAction(QStringLiteral("推流直播录制"));
        // recordWayAction tells the items apart by this number: 1000 is the stream, and another
        // value counts as local.
        remote->setData(1000);
        QAction *local = m_recordRightMenu->addAction(QStringLiteral("本地录制"));
        local->setData(1001);
        for (QAction *a : {remote, local})
            connect(a, &QAction::triggered, this, [this, a] { recordWayAction(a); });
        // A first livePusher() call marks the menu itself, since the member is already set.
        // Marking again covers the case where the recorder was attached before the menu existed.
        markRecordWay(livePusher()->isLocalRecord);
    }
    return m_recordRightMenu;
}

void LiveRoomVC::addVersionLabel()
{
    m_versionLabel = new QLabel(liveRoomBaseV());
    QFont font = m_versionLabel->font();
    font.setPixelSize(10);
    m_versionLabel->setFont(font);
    QPalette palette = m_versionLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_versionLabel->setPalette(palette);
    const QString version = QCoreApplication::applicationVersion();
    m_versionLabel->setText(version.isEmpty() ? QString() : QStringLiteral("v") + version);
    // Clicks on this corner go through to what lies beneath the label.
    m_versionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_versionLabel->show();
    // Above what the board holds when it is made; a window opened on the
    // board later comes above it, and a relayout does not change that.
    m_versionLabel->raise();
}

void LiveRoomVC::placeRecordViews()
{
    if (!m_versionLabel)
        addVersionLabel();
    // At the board's bottom left.
    m_versionLabel->setGeometry(10, liveRoomBaseV()->height() - 20, 60, 20);
    const int W = view()->width();
    // Left of the settings button, clear of the break button that the
    // classroom's corner holds from 80 points in.
    const QRect setting = settingButton()->geometry();
    // With the settings button at x 900 this gives 900 - 15 - 24 = 861, so the button ends 15
    // short of its neighbour.
    recordButton()->setGeometry(setting.x() - 15 - 24, setting.y(), 24, 15);
    // Under the header, 5 from the right edge; a longer text grows it
    // leftwards so it stays on the window.
    LiveRoomRecordingTipView *tip = recordTipView();
    // In a window 1000 wide, a hint of 120 is raised to 140 and puts the tip at x 855; a hint of
    // 200 puts it at x 795. Because the width follows the text, beginRecording and
    // recordingStateChanged set the text first and call this method afterwards.
    const int width = std::max(140, tip->sizeHint().width());
    tip->setGeometry(
        W - 5 - width, 40 - LiveRoomRecordingTipView::kPointerHeight, width, tip->height());
}

// --- The clock's decisions ------------------------------------------------

void LiveRoomVC::lessonClockOpenedBeforeStart()
{
    // Before class the teacher is asked even if the lesson records automatically, because
    // startRecording tests beforeClass ahead of hasAutoRecord.
    startRecording(true, true);
}

void LiveRoomVC::lessonClockOpenedInLesson()
{
    if (!isRecording())
        DelayedCall::perform(
            this, QStringLiteral("showPresentWindow"), 1000, [this] { showPresentWindow(); });
}

void LiveRoomVC::lessonClockReachedStart()
{
    if (isRecording())
        return;
    // A before-class prompt may still be open, and startRecording may now begin without asking, so
    // it is taken down first. If a question is still needed, the same window comes back with the
    // other text.
    if (newRecordmindWC)
        newRecordmindWC->window()->hide();
    startRecording(true, false);
}

void LiveRoomVC::showPresentWindow()
{
    // Tested again because recording may have begun during the one-second delay.
    if (!isRecording())
        startRecording(true, false);
}

// Guards starting and stopping alike. A login type other than "2", or none stored, is refused; the
// refusal also resets the flag and the button and shows the notice, so callers just return.
bool LiveRoomVC::checkTeacher()
{
    if (Preferences::shared().value(PrefKeys::loginUserType).toString() == QLatin1String("2"))
        return true;
    m_isRecording = false;
    setRecordButtonImage(false);
    DJTipHUD::showStatus(QStringLiteral("仅有教师才能录课"), view(), 2);
    return false;
}

void LiveRoomVC::beginRecording()
{
    // Set before the recorder has answered, so a second press on the button asks about stopping
    // instead of starting twice. The button's picture waits for recordingStateChanged, which also
    // clears the flag when the start fails.
    m_isRecording = true;
    recordTipView()->showTip(QStringLiteral("正在获取录课地址.."), false);
    placeRecordViews();
    LiveRoomPusher *pusher = livePusher();
    // From the share window as it is now, not from an earlier share.
    pusher->isDesk = screenShareWC != nullptr;
    pusher->startRecord();
}

// Chooses between asking and starting. With start and beforeClass it asks; with start alone it
// begins at once if the lesson has hasAutoRecord set, and asks otherwise, also when there is no
// lesson. With start false it only asks whether to stop; the stopping itself is done in
// answerStopRecordPrompt.
void LiveRoomVC::startRecording(bool start, bool beforeClass)
{
    if (!checkTeacher())
        return;
    if (start && beforeClass) {
        showRecordPrompt(true);
        return;
    }
    if (start) {
        if (entity && entity->hasAutoRecord.value_or(false))
            beginRecording();
        else
            showRecordPrompt(false);
        return;
    }
    NewRecordRemindVC *content = showReminderWindow();
    content->recordReadyView()->hide();
    content->cancelTipView()->show();
    content->cancelTipView()->isRecordTip = true;
    content->cancelTipView()->setRecordTip();
    QPointer<LiveRoomVC> self(this);
    // Both prompts share one content object, so each must switch the visible view and replace this
    // handler together. Changing only one would show one question and act on the answer to the
    // other.
    content->closue = [self](bool yes) {
        if (self)
            self->answerStopRecordPrompt(yes);
    };
}

// Returns the content even when the loading mask keeps the window hidden, so callers can fill it
// in either way. holdReminderUnderMask later shows it with whatever was set last.
NewRecordRemindVC *LiveRoomVC::showReminderWindow()
{
    if (!newRecordmindWC) {
        auto *reminder = new RecordRemindWC(this);
        auto *content = new NewRecordRemindVC;
        reminder->setContentViewController(content);
        newRecordmindWC = reminder;
        newRecordmindVc = content;
    }
    if (m_loadingTipView && m_loadingTipView->isVisible()) {
        // Asked while the mask is up: asked once the room is back.
        m_reminderHeld = true;
        return newRecordmindVc;
    }
    newRecordmindWC->showWindow();
    newRecordmindWC->center();
    return newRecordmindVc;
}

void LiveRoomVC::holdReminderUnderMask(bool masked)
{
    if (!newRecordmindWC)
        return;
    RecordRemindWindow *reminder = newRecordmindWC->window();
    if (masked) {
        if (reminder->isVisible()) {
            reminder->hide();
            m_reminderHeld = true;
        }
        return;
    }
    // The exchange runs before m_closed is tested, so the held mark is used up in either case and
    // a second unmasking does not bring the window back.
    if (!std::exchange(m_reminderHeld, false) || m_closed)
        return;
    newRecordmindWC->showWindow();
    newRecordmindWC->center();
}

void LiveRoomVC::showRecordPrompt(bool beforeClass)
{
    NewRecordRemindVC *content = showReminderWindow();
    content->recordReadyView()->tipSLabel()->setText(beforeClass
            ? QStringLiteral("未到上课时间，是否开启录课？")
            : QStringLiteral("当前未录课，是否开启录课？"));
    content->recordReadyView()->show();
    content->cancelTipView()->hide();
    QPointer<LiveRoomVC> self(this);
    content->closue = [self](bool yes) {
        if (self)
            self->answerStartRecordPrompt(yes);
    };
}

void LiveRoomVC::answerStartRecordPrompt(bool yes)
{
    if (yes)
        beginRecording();
    if (newRecordmindWC)
        newRecordmindWC->window()->hide();
}

void LiveRoomVC::answerStopRecordPrompt(bool yes)
{
    if (yes) {
        // The flag and the button go back at once, without waiting for the recorder to report.
        // Answering no only hides the prompt, and recording goes on.
        livePusher()->sendRecordStop();
        m_isRecording = false;
        setRecordButtonImage(false);
        if (delegate)
            delegate->setMiniaturizeButtonHidden(false);
        recordTipView()->showTipBriefly(QStringLiteral("取消录课"), false);
    }
    if (newRecordmindWC)
        newRecordmindWC->window()->hide();
}

void LiveRoomVC::recordAction()
{
    if (!checkTeacher())
        return;
    if (m_isRecording) {
        // Recording goes on until the teacher confirms.
        startRecording(false, false);
        return;
    }
    beginRecording();
}

void LiveRoomVC::recordingStateChanged(bool recording, const std::optional<QString> &message)
{
    // A report can arrive after the room has closed, and must then leave the views alone.
    if (m_closed)
        return;
    if (recording) {
        recordTipView()->showTipBriefly(QStringLiteral("开始录课"), false);
    } else {
        // A message of one character or none counts as missing, and the standard failure text is
        // shown instead.
        const QString text = message && message->size() > 1
            ? *message
            : QStringLiteral("获取录课地址失败，请重试");
        recordTipView()->showTipBriefly(text, true);
    }
    placeRecordViews();
    setRecordButtonImage(recording);
    m_isRecording = recording;
    if (delegate)
        delegate->setMiniaturizeButtonHidden(recording);
}

void LiveRoomVC::recordWayAction(QAction *item)
{
    const bool local = item->data().toInt() != 1000;
    livePusher()->isLocalRecord = local;
    markRecordWay(local);
    // A running recording is told to switch; when idle, only the setting and the menu mark change.
    if (m_isRecording)
        livePusher()->switchRecordWay(local);
}

void LiveRoomVC::recordShareChanged(bool desk)
{
    LiveRoomPusher *pusher = livePusher();
    pusher->isDesk = desk;
    pusher->sendRecordChange(desk);
}

// Takes the shared recorder directly, because livePusher() would attach a classroom that had not
// used it, just as it leaves. The delegate is cleared only while it is still this room, so a
// classroom that has claimed the recorder since keeps its reports.
void LiveRoomVC::exitRecorder()
{
    LiveRoomPusher &pusher = LiveRoomPusher::shared();
    if (pusher.launched)
        pusher.sendRecordExit();
    if (pusher.delegate() == this)
        pusher.setDelegate(nullptr, nullptr);
}
