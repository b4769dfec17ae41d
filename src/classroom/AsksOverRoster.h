#pragma once

#include "app/helpers/StandBehind.h"

#include <QObject>

class QWidget;

// The roster floats over the classroom window; a card in the room that asks
// the teacher to act (a lianmai request or panel, the break reminder or the
// break itself) would lie beneath it. While one shows, the roster stands
// behind the room; it comes back on top when the last one goes.
//
// Main thread.
class AsksOverRoster : public QObject
{
public:
    // Watches the room's content view; lives as long as it.
    explicit AsksOverRoster(QWidget *room);
    // The roster window outlives the classroom: the next one finds it on top.
    ~AsksOverRoster() override;

    static bool asksToAct(const QObject *card);
    bool asking() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cardShown();
    // The last card gone, the roster comes back on top.
    void settle();

    QWidget *m_room;
    StandBehind m_roster;
};
