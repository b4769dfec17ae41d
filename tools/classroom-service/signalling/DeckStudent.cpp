/*
 * Plays a student who follows the room's slide decks and can present one. Incoming frames feed two
 * tables, the position and the open state of each deck, and the presenting timer reads the
 * position back before it sends each further step. The student's own commands do not touch the
 * tables, so a presentation advances only as the room's frames report it. DeckPresenter starts
 * this for a class once it has been opened, and either opens the deck or takes up one already
 * shown.
 */
#include "classroom-service/signalling/DeckStudent.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/SlidePlayer.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"
#include "signalling/proto/WindowControlRoot.pb.h"

using namespace ProtoMsg;

DeckStudent::DeckStudent(SignallingStudent &student, QObject *parent)
    : QObject(parent)
    , m_student(&student)
{
    connect(&student, &SignallingStudent::frameReceived, this, &DeckStudent::frameReceived);
}

// Having no value means the deck was never heard of, which differs from standing at page 0, step
// 0. A closed deck keeps its last position.
std::optional<DeckStudent::Position> DeckStudent::position(const QString &cid) const
{
    const auto it = m_positions.constFind(cid);
    if (it == m_positions.cend())
        return std::nullopt;
    return *it;
}

void DeckStudent::frameReceived(const SignallingFrameData &frame)
{
    if (frame.type == PPT_CONTROL) {
        PptControl control;
        // A payload that does not parse leaves both tables as they were.
        if (!control.ParseFromArray(frame.payload.constData(), int(frame.payload.size())))
            return;
        const QString cid = QString::fromStdString(control.cid());
        switch (control.controltype()) {
        case PCT_OPEN:
            // An opening carries a position too, so it falls through to store it. A mere change
            // stores the position without marking the deck open.
            m_open[cid] = true;
            [[fallthrough]];
        case PCT_CHANGED:
            m_positions[cid] = {control.currentpage(), control.currentstep()};
            break;
        case PCT_CLOSE:
            m_open[cid] = false;
            break;
        default:
            break;
        }
        return;
    }
    if (frame.type == WINDOW_CONTROL) {
        WindowControl window;
        if (!window.ParseFromArray(frame.payload.constData(), int(frame.payload.size())))
            return;
        // The window id serves as the deck's key here. openDeck() uses the cid for both, so either
        // kind of frame reaches the same entry.
        const QString wid = QString::fromStdString(window.wid());
        if (window.windowstatus() == WINDOW_STATUS_OPEN && window.has_ppt()) {
            m_open[wid] = true;
            m_positions[wid] = {window.ppt().currentpage(), window.ppt().currentstep()};
        } else if (window.windowstatus() == WINDOW_STATUS_CLOSE) {
            m_open[wid] = false;
        }
    }
}

void DeckStudent::openDeck(const QString &cid, const QString &uri, const QString &title)
{
    // The pointer clears itself when the student is destroyed, so a late call sends nothing.
    if (!m_student)
        return;
    WindowControl window;
    window.set_wid(cid.toStdString());
    window.set_windowstatus(WINDOW_STATUS_OPEN);
    PptControl *ppt = window.mutable_ppt();
    ppt->set_controltype(PCT_OPEN);
    ppt->set_cid(cid.toStdString());
    ppt->set_uri(uri.toStdString());
    ppt->set_title(title.toStdString());
    m_student->send(SignallingModules::kWindow, WINDOW_CONTROL, window);
}

void DeckStudent::step(const QString &cid, const QString &uri, int pageStepType)
{
    // The number is checked against the enum before the cast below, so an unknown step type is
    // never sent.
    if (!m_student || !PptControlPageStepType_IsValid(pageStepType))
        return;
    PptControlPageStep command;
    command.set_cid(cid.toStdString());
    command.set_uri(uri.toStdString());
    command.set_pptcontrolpagesteptype(PptControlPageStepType(pageStepType));
    m_student->send(SignallingModules::kLive, PPT_CONTROL_PAGE_STEP, command);
}

void DeckStudent::present(const QString &cid, const QString &uri, const QString &title, int everyMs)
{
    openDeck(cid, uri, title);
    stepThrough(cid, uri, everyMs);
}

void DeckStudent::resume(const QString &cid, const QString &uri, Position at, int everyMs)
{
    // No opening is sent here that the room could answer, so the tables are filled by hand.
    // Otherwise the end check would start from page 0, step 0.
    m_open[cid] = true;
    m_positions[cid] = at;
    stepThrough(cid, uri, everyMs);
}

void DeckStudent::stepThrough(const QString &cid, const QString &uri, int everyMs)
{
    // Drops the handler of an earlier presentation; with two connected, each tick would send two
    // steps.
    m_presenting.disconnect(this);
    m_presenting.setInterval(everyMs);
    connect(&m_presenting, &QTimer::timeout, this, [this, cid, uri] {
        const Position at = position(cid).value_or(Position());
        const int last = int(SlidePlayer::kDeckSteps.size()) - 1;
        // Pages count from 0, and each entry of kDeckSteps is the last step of its page. With
        // entries 2, 0 and 3, the timer stops at page 2, step 3, and not before.
        if (!m_student || (at.page >= last && at.step >= SlidePlayer::kDeckSteps[last])) {
            m_presenting.stop();
            return;
        }
        step(cid, uri, PCPS_NEXT_STEP);
    });
    m_presenting.start();
}

DeckPresenter::DeckPresenter(ClassroomService &service, int startAfterMs, int everyMs)
    : QObject(&service)
    , m_service(service)
    , m_startAfterMs(startAfterMs)
    , m_everyMs(everyMs)
{
    connect(&service.signalling(), &SignallingServer::frameReceived, this,
        &DeckPresenter::frameReceived);
}

QString DeckPresenter::deckCid(const QString &classId)
{
    // The class "L1" gets the deck id "L1-4". The id must stay the same across restarts, as it is
    // how a deck still on show is found again.
    return classId + QStringLiteral("-4");
}

QString DeckPresenter::deckUri(const ClassroomService &service, const QString &classId)
{
    return service.httpBase() + QStringLiteral("files/") + classId + QStringLiteral("/deck.pptx");
}

void DeckPresenter::frameReceived(const SignallingReceived &frame)
{
    const QString classId = SeatedStudents::openedClass(m_service, frame);
    if (classId.isEmpty() || m_presenting.contains(classId))
        return;
    // Entered before the delay begins, so a second opening of the class in the meantime does not
    // start another presenter.
    m_presenting.insert(classId, nullptr);
    QTimer::singleShot(m_startAfterMs, this, [this, classId] {
        const QList<SignallingStudent *> seated = SeatedStudents::of(m_service).students(classId);
        if (seated.isEmpty())
            return;
        // The student owns the deck object. When the student goes, the stored pointer turns null
        // but its key remains, so the class still counts as handled.
        auto *deck = new DeckStudent(*seated.first(), seated.first());
        m_presenting[classId] = deck;
        const QString cid = deckCid(classId);
        const QString uri = deckUri(m_service, classId);
        // A restarted service finds the deck still shown, maybe maximised or
        // turned: an opening would put it back to a plain window for whoever
        // enters next, while every screen in the room keeps it as it was.
        SignallingRoom *room = m_service.signalling().room(classId);
        if (room && room->windows().find(cid)) {
            // The room's own record supplies the page and step to carry on from, since this new
            // object has seen no frames yet.
            const PptControl at = room->pptState(cid);
            deck->resume(cid, uri, {int(at.currentpage()), int(at.currentstep())}, m_everyMs);
            return;
        }
        deck->present(cid, uri, QStringLiteral("课堂幻灯片.pptx"), m_everyMs);
    });
}
