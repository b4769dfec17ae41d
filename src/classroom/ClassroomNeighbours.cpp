#include "classroom/ClassroomNeighbours.h"

#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"

#include <QMessageBox>
#include <QTimer>

void ClassroomMedia::enterDeviceTestMode(LiveRoomVC &room)
{
    // Without media the test ends at once and the room counts as joined.
    QPointer<LiveRoomVC> guard(&room);
    QTimer::singleShot(0, &room, [guard] {
        if (!guard)
            return;
        if (guard->delegate)
            guard->delegate->setCloseButtonHidden(false);
        guard->mediaRoomJoined();
    });
}

void ClassroomRecorder::showLeaveReminder(LiveRoomVC &room, std::function<void(bool)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, QString(),
        QStringLiteral("未到计划下课时间，\n离开教室会影响课时统计，是否确认离开？"),
        QMessageBox::NoButton, room.view());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(QStringLiteral("确认"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    QObject::connect(box, &QMessageBox::finished, box,
        [box, confirm, answer] { answer(box->clickedButton() == confirm); });
    box->open();
}

ClassroomNeighbours &ClassroomNeighbours::shared()
{
    static ClassroomNeighbours instance;
    return instance;
}

namespace {

template<typename T>
std::unique_ptr<T> build(const ClassroomNeighbours::Factory<T> &factory, LiveRoomVC &room)
{
    if (factory)
        if (std::unique_ptr<T> made = factory(room))
            return made;
    return std::make_unique<T>();
}

} // namespace

ClassroomNeighbours::Set ClassroomNeighbours::make(LiveRoomVC &room) const
{
    Set s;
    s.media = build(media, room);
    s.board = build(board, room);
    s.documents = build(documents, room);
    s.panels = build(panels, room);
    s.chat = build(chat, room);
    s.recorder = build(recorder, room);
    s.lessonClock = build(lessonClock, room);
    s.screenShare = build(screenShare, room);
    s.classBreak = build(classBreak, room);
    s.player = build(player, room);
    s.deviceReport = build(deviceReport, room);
    return s;
}
