#pragma once

#include "app/notices/HudBox.h"

#include <QTimer>
#include <optional>

// The short notice of the whole program: a dark box with white text centred
// over the view the caller names, gone by itself after 2, 4 or 6 seconds.
// One shared notice; a notice that arrives while one shows is dropped.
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
    // learn even where another notice came first.
    static void showInstead(const QString &text, QWidget *view, int duration);
    // Hides the notice at once and cancels its hide timer.
    static void dismiss();
    static DJTipHUD *instance();

    // Seconds a text stays: 6 from 30 UTF-16 units, 4 from 20, otherwise
    // `shortDuration` (2 unless the caller gave one).
    static int durationFor(const QString &text, std::optional<int> shortDuration = {});

    // Tests make the notice's seconds shorter.
    static void setMillisecondsPerSecond(int ms);

    bool displaying() const { return m_displaying; }
    // Seconds the notice on screen was given (0 when none shows).
    int currentDuration() const { return m_displaying ? m_duration : 0; }

    void updateLayout();

protected:
    void onHidden() override;

private:
    DJTipHUD();
    void present(const QString &text, QWidget *view, std::optional<int> duration);

    bool m_displaying = false;
    int m_duration = 0;
    // Each show owns the timer: a later notice is never hidden by an earlier
    // notice's time.
    QTimer m_hideTimer;
};
