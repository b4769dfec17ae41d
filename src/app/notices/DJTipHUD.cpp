/*
 * Shows one short notice at a time and hides it by a timer. Plain notices go straight to present,
 * which drops them while another shows. Outcomes go through presentOutcome, which clears the
 * screen first, or wait in a queue while another outcome shows. However a notice ends, onHidden
 * resets the shared state and schedules the next waiting outcome, so the flags and the queue have
 * to agree at that point.
 */
#include "app/notices/DJTipHUD.h"

#include <QApplication>

#include <algorithm>

namespace {
int g_msPerSecond = 1000;
}

DJTipHUD::DJTipHUD()
    : HudBox(QSizeF(0, 0))
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &DJTipHUD::finishHideView);
}

DJTipHUD *DJTipHUD::instance()
{
    return sharedBox<DJTipHUD>([] { return new DJTipHUD; });
}

void DJTipHUD::showStatus(const QString &text, QWidget *view)
{
    instance()->present(text, view, std::nullopt);
}

void DJTipHUD::showStatus(const QString &text, QWidget *view, int duration)
{
    instance()->present(text, view, duration);
}

bool DJTipHUD::showInstead(const QString &text, QWidget *view, int duration)
{
    DJTipHUD *hud = instance();
    if (hud->m_outcome)
        return false;
    // present would drop the new text while a notice shows, so the old one has to be hidden first.
    if (hud->displaying())
        hud->finishHideView();
    showStatus(text, view, duration);
    return hud->displaying();
}

QString DJTipHUD::aboutText(const QString &text, const QString &about)
{
    return about.isEmpty() ? text : QStringLiteral("【%1】").arg(about) + text;
}

void DJTipHUD::showOutcome(
    const QString &text, QWidget *view, int duration, const QString &about, const QString &topic)
{
    if (!view)
        return;
    DJTipHUD *hud = instance();
    const Outcome outcome {aboutText(text, about), view, duration, topic};
    const auto sameTopic
        = [&topic](const Outcome &w) { return !topic.isEmpty() && w.topic == topic; };
    // An empty topic matches nothing, so two outcomes without a topic are never taken for news of
    // the same action.
    const bool newsOfShown = !topic.isEmpty() && hud->m_topic == topic;
    if (hud->m_outcome && !newsOfShown) {
        // Read first, then the next: both were the teacher's doing. The same
        // words twice tell nothing new.
        const auto waiting = std::find_if(hud->m_waiting.begin(), hud->m_waiting.end(), sameTopic);
        if (waiting != hud->m_waiting.end())
            *waiting = outcome;
        else if (hud->label()->text() != outcome.text
            && std::none_of(hud->m_waiting.cbegin(), hud->m_waiting.cend(),
                [&](const Outcome &w) { return w.text == outcome.text; }))
            hud->m_waiting.append(outcome);
        return;
    }
    // What still waits under this topic is older than the news about to show and would otherwise
    // appear after it.
    hud->m_waiting.removeIf(sameTopic);
    hud->presentOutcome(outcome);
}

void DJTipHUD::presentOutcome(const Outcome &outcome)
{
    // Hiding calls onHidden, which clears m_outcome and m_topic, so both are set only after
    // present below, and only if the notice really shows.
    if (m_displaying)
        finishHideView();
    // Told where the teacher is: over a page she has left (another tab, a
    // hidden chat) it would never be seen, and for its time it would keep
    // every other notice out.
    QWidget *where = outcome.view;
    if (!where->isVisible()) {
        if (QWidget *active = QApplication::activeWindow())
            where = active;
        else if (where->window()->isVisible())
            where = where->window();
    }
    present(outcome.text, where, outcome.duration);
    m_outcome = m_displaying;
    m_topic = m_displaying ? outcome.topic : QString();
}

void DJTipHUD::showNextOutcome()
{
    // Outcomes whose view has died are dropped until one shows. If another outcome took the screen
    // before this queued call ran, the loop does nothing and the queue waits for the next hide.
    while (!m_waiting.isEmpty() && !m_outcome) {
        const Outcome next = m_waiting.takeFirst();
        if (next.view)
            presentOutcome(next);
    }
}

void DJTipHUD::dismiss()
{
    // Emptied before hiding, because onHidden would otherwise schedule the next waiting outcome.
    instance()->m_waiting.clear();
    instance()->finishHideView();
}

// The caller's duration counts only for short texts: with 3 given, 19 units stay 3 seconds, but 20
// units stay 4 and 30 stay 6.
int DJTipHUD::durationFor(const QString &text, std::optional<int> shortDuration)
{
    const qsizetype length = text.size(); // UTF-16 code units
    if (length >= 30)
        return 6;
    if (length >= 20)
        return 4;
    return shortDuration.value_or(2);
}

void DJTipHUD::setMillisecondsPerSecond(int ms)
{
    g_msPerSecond = ms > 0 ? ms : 1000;
}

void DJTipHUD::present(const QString &text, QWidget *view, std::optional<int> duration)
{
    if (m_displaying)
        return;
    // No host (a page already gone): show nothing, stay free for the next.
    if (!showIn(text, view))
        return;
    m_displaying = true;
    updateLayout();
    recentre();
    m_duration = durationFor(text, duration);
    // A negative duration counts as 0, which hides the notice as soon as the event loop runs
    // again.
    m_hideTimer.start(std::max(0, m_duration) * g_msPerSecond);
}

// The next outcome is queued rather than shown here, because showInstead and presentOutcome hide
// the old notice just before showing their own, and a direct call would take the screen from them.
void DJTipHUD::onHidden()
{
    m_hideTimer.stop();
    m_displaying = false;
    m_duration = 0;
    m_outcome = false;
    m_topic.clear();
    // Its time is up (or its page went): the next outcome waiting shows.
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &DJTipHUD::showNextOutcome, Qt::QueuedConnection);
}

void DJTipHUD::updateLayout()
{
    const double p = pPadding;
    const double ih = indicatorSize.height();
    double labelWidth = 0;
    // The indicator size is zero here, so the label may be up to 165 high. A label 24 high gives a
    // box of 50.67, and an empty text one of 20.
    const double h = layoutLabel(200 - 2 * p - ih - 1.5 * p, &labelWidth);
    const double y = h != 0 ? p : 0;
    const double height = h != 0 ? y + h + p / 3 + ih + p + p / 3 : p + ih + p;
    setBoxSize(QSizeF(labelWidth + 2 * p, height));
    placeLabel();
}
