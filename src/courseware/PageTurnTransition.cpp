#include "courseware/PageTurnTransition.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

PageTurnTransition::PageTurnTransition(QWidget *view, QWidget *content)
    : QObject(view)
    , m_view(view)
    , m_content(content)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &PageTurnTransition::finish);
}

void PageTurnTransition::begin(Turn turn)
{
    if (!m_view || !m_content || m_content->parentWidget() != m_view)
        return;
    const QRect area = m_content->geometry();
    if (area.isEmpty())
        return;
    m_turn = turn;
    if (!isWaiting()) {
        finish();
        auto *picture = new QLabel(m_view);
        picture->setObjectName(QStringLiteral("animation"));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // What the window shows there, overlays of the page included.
        picture->setPixmap(m_view->grab(area));
        picture->setGeometry(area);
        // Right over the content, under what lies over the content.
        picture->stackUnder(m_content);
        m_content->stackUnder(picture);
        picture->show();
        m_oldPage = picture;
        m_home = area.topLeft();
    }
    m_wait.start();
}

void PageTurnTransition::pageArrived()
{
    if (!isWaiting() || !m_content)
        return;
    m_wait.stop();
    // Under everything: the content and whatever moves with it pass over it.
    m_oldPage->lower();
    const int w = m_content->width();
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

void PageTurnTransition::finish()
{
    m_wait.stop();
    if (QPropertyAnimation *move = m_move) {
        m_move = nullptr;
        move->stop();
        move->deleteLater();
        if (m_content)
            m_content->move(m_home);
    }
    delete m_oldPage.data();
}
