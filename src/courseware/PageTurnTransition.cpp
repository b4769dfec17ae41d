/*
 * Runs a page turn in stages told apart by m_oldPage and m_move. A turn begins by laying a picture
 * of the old page over the content and starting a timeout. When a different page arrives, the
 * picture drops to the bottom and the content slides in over it. The animation's end, the timeout
 * and the owner all lead to the same cleanup, which also works halfway through a turn.
 */
#include "courseware/PageTurnTransition.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

PageTurnTransition::PageTurnTransition(
    QWidget *view, QWidget *content, std::function<QString()> pageOnShow)
    : QObject(view)
    , m_view(view)
    , m_content(content)
    , m_pageOnShow(std::move(pageOnShow))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &PageTurnTransition::finish);
}

void PageTurnTransition::begin(Turn turn)
{
    if (!m_view || !m_content || m_content->parentWidget() != m_view)
        return;
    if (!isWaiting()) {
        // A page still moving in lands first: its place on the way is not
        // the content's place.
        finish();
        const QRect area = m_content->geometry();
        if (area.isEmpty())
            return;
        m_turn = turn;
        auto *picture = new QLabel(m_view);
        picture->setObjectName(QStringLiteral("animation"));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // What the window shows there, overlays of the page included.
        picture->setPixmap(m_view->grab(area));
        picture->setGeometry(area);
        // Right over the content, under what lies over the content.
        picture->stackUnder(m_content);
        // Qt stacks a widget only beneath a sibling, so the picture first goes next to the content
        // and then the two swap.
        m_content->stackUnder(picture);
        picture->show();
        m_oldPage = picture;
        m_home = area.topLeft();
        m_leftPage = pageOnShow();
    } else {
        // Only the direction changes here: the first picture, home position and left page are
        // kept, while the timeout starts afresh below.
        m_turn = turn;
    }
    m_wait.start();
}

void PageTurnTransition::pageArrived()
{
    if (!isWaiting() || !m_content)
        return;
    // Without a pageOnShow function the names cannot be compared, so the first arrival counts as
    // the new page.
    if (m_pageOnShow && pageOnShow() == m_leftPage)
        return;
    m_wait.stop();
    // Under everything: the content and whatever moves with it pass over it.
    m_oldPage->lower();
    holdScrollBars();
    const int w = m_content->width();
    // With home at (10, 0) and a width of 800, fromLeft starts at x = -790, and fromRight and curl
    // at x = 810.
    const QPoint start = m_home + QPoint(m_turn == Turn::fromLeft ? -w : w, 0);
    auto *move = new QPropertyAnimation(m_content, "pos", this);
    move->setDuration(kDurationMs);
    move->setStartValue(start);
    move->setEndValue(m_home);
    move->setEasingCurve(m_turn == Turn::curl ? QEasingCurve::InOutQuad : QEasingCurve::Linear);
    connect(move, &QPropertyAnimation::finished, this, &PageTurnTransition::finish);
    m_move = move;
    m_content->move(start);
    move->start();
}

void PageTurnTransition::holdScrollBars()
{
    QRegion bars;
    for (QScrollBar *bar : m_content->findChildren<QScrollBar *>()) {
        if (!bar->isVisibleTo(m_content))
            continue;
        const QRect place(bar->mapTo(m_content, QPoint(0, 0)), bar->size());
        auto *held = new QLabel(m_view);
        held->setAttribute(Qt::WA_TransparentForMouseEvents);
        held->setPixmap(m_content->grab(place));
        held->setGeometry(place.translated(m_home));
        // Over the content, under what lies over the content.
        held->stackUnder(m_content);
        m_content->stackUnder(held);
        held->show();
        m_heldBars.append(held);
        bars += place;
    }
    if (bars.isEmpty())
        return;
    // The mask moves with the content, so without it the real bars would slide along beside their
    // still pictures.
    m_content->setMask(QRegion(m_content->rect()) - bars);
    m_masked = true;
}

void PageTurnTransition::finish()
{
    m_wait.stop();
    if (QPropertyAnimation *move = m_move) {
        // Emptied before stop, so a nested finish finds no animation. The object is deleted later
        // because this may be running inside its own finished signal.
        m_move = nullptr;
        move->stop();
        move->deleteLater();
        if (m_content)
            m_content->move(m_home);
    }
    if (m_masked && m_content)
        m_content->clearMask();
    m_masked = false;
    for (const QPointer<QLabel> &held : std::as_const(m_heldBars))
        delete held.data();
    m_heldBars.clear();
    // Deleting the label also empties the QPointer, which is what ends isWaiting.
    delete m_oldPage.data();
}
