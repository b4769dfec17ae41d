#include "classroom/LiveRoomWC.h"

#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomVC.h"
#include "media/NewRecordRemindVC.h"
#include "media/RecordRemindWindow.h"
#include "panels/model/PanelGeometry.h"

#include <QGuiApplication>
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
    QScreen *screen = QGuiApplication::primaryScreen();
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
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    // Shown again when the device test ends.
    setCloseButtonHidden(true);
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
}
