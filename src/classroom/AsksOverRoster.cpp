/*
 * Filters the events of a room widget and its direct children to notice when certain cards come
 * and go. A card's Show hands the registered roster windows to m_roster; a Hide or a removal
 * brings them back, but only once asking() finds no card left.
 */
#include "classroom/AsksOverRoster.h"

#include "app/shell/WindowRegistry.h"
#include "classroom/ClassBreakCard.h"
#include "panels/StudyHubAlertView.h"

#include <QChildEvent>
#include <QWidget>

AsksOverRoster::AsksOverRoster(QWidget *room)
    : QObject(room)
    , m_room(room)
{
    room->installEventFilter(this);
    for (QObject *child : room->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

// Runs even if a card is still showing, so the roster is not left behind when the room goes.
AsksOverRoster::~AsksOverRoster()
{
    m_roster.bringBack();
}

bool AsksOverRoster::asksToAct(const QObject *card)
{
    return qobject_cast<const StudyHubAlertView *>(card)
        || qobject_cast<const ClassBreakCard *>(card);
}

bool AsksOverRoster::asking() const
{
    for (QObject *child : m_room->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // isHidden tells whether the card itself was hidden. When the whole room hides, its cards
        // still count as asking and the roster stays where it is.
        if (w && !w->isWindow() && !w->isHidden() && asksToAct(w))
            return true;
    }
    return false;
}

bool AsksOverRoster::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_room) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            // The child may still be under construction here, with its final class not yet known,
            // so every widget is watched and asksToAct is tried when it shows.
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    case QEvent::ChildRemoved:
        // A card deleted while showing is already past its own destructor when QWidget's hides it,
        // and the cast no longer recognises it; its removal is what settles the roster.
        if (watched == m_room)
            settle();
        break;
    case QEvent::Show:
        if (watched != m_room && asksToAct(watched))
            cardShown();
        break;
    case QEvent::Hide:
        if (watched != m_room && asksToAct(watched))
            settle();
        break;
    default:
        break;
    }
    return false;
}

void AsksOverRoster::cardShown()
{
    // Only a card coming up moves the roster: one the teacher opens while
    // a card shows stays over it, whatever else the room adds meanwhile.
    for (QWidget *roster : WindowRegistry::shared().windows(WindowKind::Roster))
        m_roster.add(roster);
}

void AsksOverRoster::settle()
{
    // With two cards up, hiding the first changes nothing; the second one's going brings the
    // roster back.
    if (!asking())
        m_roster.bringBack();
}
