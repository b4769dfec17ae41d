#include "classroom/LiveRoomWC.h"

#include "app/shell/ClassroomScreen.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomVC.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/model/PanelGeometry.h"
#include "schedule/LessonEntry.h"

#include <QScreen>

LiveRoomWC::LiveRoomWC() = default;

LiveRoomWC::~LiveRoomWC()
{
    delete m_relateContentVC.data();
}

LiveRoomWindow *LiveRoomWC::window()
{
    if (!m_window) {
        loadWindow();
        windowDidLoad();
    }
    return m_window;
}

void LiveRoomWC::loadWindow()
{
    QScreen *screen = ClassroomScreen::forNewWindow();
    const QRect content = PanelGeometry::liveRoomContentRect(
        screen ? std::optional<QRectF>(QRectF(screen->availableGeometry())) : std::nullopt)
                              .toRect();
    m_window = new LiveRoomWindow(content);
    m_window->delegate = this;
    // The controller goes with its window.
    setParent(m_window);
}

void LiveRoomWC::windowDidLoad()
{
    // Centred on the screen it opens on, which may not be the primary one.
    if (QScreen *screen = m_window->screenOfWindow()) {
        QRect frame = m_window->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    // The board is laid out for that screen, also when the entry measured
    // another (the teacher went to a window on another screen meanwhile).
    QScreen *measured = ClassroomScreen::boardScreen();
    if (measured && measured != m_window->screenOfWindow())
        LessonEntry::measureBoard(m_window->screenOfWindow());
    // Shown again when the device test ends.
    setCloseButtonHidden(true);
}

void LiveRoomWC::windowDidChangeScreen()
{
    LiveRoomVC *vc = m_relateContentVC;
    // During a share the window is a strip of the shared screen; it takes
    // its screen again when the share ends.
    if (!m_window || (vc && vc->isClosed()) || LiveRoomVLayoutManager::shared().isSharing)
        return;
    LessonEntry::measureBoard(m_window->screenOfWindow());
    m_window->applyScreenLimits();
    if (vc)
        vc->screenDidChange();
}

void LiveRoomWC::setRelateContentVC(LiveRoomVC *vc)
{
    m_relateContentVC = vc;
    window()->setContentView(nullptr);
    if (vc)
        window()->setContentView(vc->view());
}

void LiveRoomWC::setCloseButtonHidden(bool hidden)
{
    window()->closeButton()->setHidden(hidden);
}

void LiveRoomWC::setMiniaturizeButtonHidden(bool hidden)
{
    window()->miniaturizeButton()->setHidden(hidden);
}

void LiveRoomWC::startWindowDrag()
{
    window()->startHeaderDrag();
}

bool LiveRoomWC::windowShouldClose()
{
    LiveRoomVC *vc = m_relateContentVC;
    // A classroom already left closes without asking.
    if (!vc || vc->isClosed())
        return true;
    if (vc->neighbours().screenShare->isOpen()) {
        vc->neighbours().screenShare->stop();
        shouldClose = false;
        return false;
    }
    if (vc->timeToGap - vc->timeCurrentGap > 0 && vc->timeCurrentGap - vc->timeFromGap > 0) {
        shouldClose = false;
        showLeaveReminder(*vc);
        return false;
    }
    shouldClose = true;
    return true;
}

void LiveRoomWC::showLeaveReminder(LiveRoomVC &vc)
{
    if (!vc.newRecordmindWC) {
        auto *reminder = new RecordRemindWC(&vc);
        auto *content = new NewRecordRemindVC;
        reminder->setContentViewController(content);
        reminder->showWindow();
        vc.newRecordmindWC = reminder;
        vc.newRecordmindVc = content;
    }
    RecordRemindWC *reminder = vc.newRecordmindWC;
    NewRecordRemindVC *content = vc.newRecordmindVc;
    reminder->showWindow();
    reminder->center();
    content->recordReadyView()->hide();
    content->cancelTipView()->show();
    content->cancelTipView()->isRecordTip = false;
    content->cancelTipView()->setRecordTip();
    QPointer<LiveRoomVC> room(&vc);
    QPointer<LiveRoomWC> self(this);
    content->leaveRemindClosure = [room, self](bool leave) {
        if (room && room->newRecordmindWC)
            room->newRecordmindWC->window()->hide();
        if (self)
            self->leaveDecision(leave);
    };
}

void LiveRoomWC::leaveDecision(bool leave)
{
    shouldClose = leave;
    if (!leave || !m_relateContentVC)
        return;
    m_relateContentVC->closeWindow(QStringLiteral("FromAlert"));
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::LiveRoom))
        w->close();
    Global::shared().liveWindowCreated = false;
}

void LiveRoomWC::windowWillClose()
{
    if (m_relateContentVC)
        m_relateContentVC->closeWindow(QVariant::fromValue<QObject *>(this));
    Global::shared().liveWindowCreated = false;
    // The main window it covered is drawn whole once it goes, as a window
    // given back is: nothing of the classroom's last pictures stays on it
    // until a tab is switched.
    for (QWidget *main : WindowRegistry::shared().windows(WindowKind::Main))
        main->update();
}
