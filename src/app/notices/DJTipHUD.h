#pragma once

#include "app/notices/HudBox.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <optional>

// The short notice of the whole program: a dark box with white text centred
// over the view the caller names, gone by itself after 2, 4 or 6 seconds.
// One shared notice; a notice that arrives while one shows is dropped. What
// an action of the teacher's came to is the exception: it is never dropped
// nor put out by another kind of notice (see showOutcome).
//
// Main thread.
class DJTipHUD : public HudBox
{
    Q_OBJECT
public:
    // The text stays for a time chosen from its length.
    static void showStatus(const QString &text, QWidget *view);
    // As above; a text under 20 UTF-16 units stays `duration` seconds.
    static void showStatus(const QString &text, QWidget *view, int duration);
    // Shows in place of any notice on screen, for a failure the teacher must
    // learn even where another notice came first; not in place of what an
    // action came to. Whether it shows.
    static bool showInstead(const QString &text, QWidget *view, int duration);
    // What an action came to (a send, a deletion, a rename...), answered
    // perhaps long after the teacher asked: shown in place of any other kind
    // of notice, and for its time none takes its place. One told while
    // another action's shows follows it, unless it is later news of the same
    // action (the same `topic`: "not confirmed", then what it came to), which
    // takes its place. `about`, when given, names what the action was for (a
    // chat, a group, a student): the teacher has moved on.
    static void showOutcome(const QString &text, QWidget *view, int duration,
        const QString &about = {}, const QString &topic = {});
    // The text as told for `about` (none: as it is).
    static QString aboutText(const QString &text, const QString &about);
    // Hides the notice at once, cancels its hide timer and forgets the
    // outcomes waiting their turn.
    static void dismiss();
    static DJTipHUD *instance();

    // Seconds a text stays: 6 from 30 UTF-16 units, 4 from 20, otherwise
    // `shortDuration` (2 unless the caller gave one).
    static int durationFor(const QString &text, std::optional<int> shortDuration = {});

    // Tests make the notice's seconds shorter.
    static void setMillisecondsPerSecond(int ms);

    bool displaying() const { return m_displaying; }
    // The notice on screen tells what an action came to.
    bool showsOutcome() const { return m_displaying && m_outcome; }
    // Seconds the notice on screen was given (0 when none shows).
    int currentDuration() const { return m_displaying ? m_duration : 0; }

    void updateLayout();

protected:
    void onHidden() override;

private:
    DJTipHUD();
    void present(const QString &text, QWidget *view, std::optional<int> duration);
    // The next outcome waiting whose view still lives, in place of whatever
    // shows.
    void showNextOutcome();

    struct Outcome
    {
        QString text;
        QPointer<QWidget> view;
        int duration = 2;
        QString topic;
    };
    void presentOutcome(const Outcome &outcome);

    bool m_displaying = false;
    bool m_outcome = false;
    QString m_topic; // of the outcome on screen
    QList<Outcome> m_waiting; // told while another outcome showed
    int m_duration = 0;
    // Each show owns the timer: a later notice is never hidden by an earlier
    // notice's time.
    QTimer m_hideTimer;
};
