#pragma once

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

// The turn of a document window's page. The teacher's turn only asks the
// room for the page, so the old page's picture stays over the content until
// the window has the new page; then the content, showing the new page, moves
// in over that picture in a quarter second.
//
// Main thread.
class PageTurnTransition : public QObject
{
    Q_OBJECT
public:
    enum class Turn { fromLeft, fromRight, curl };
    static constexpr int kDurationMs = 250;
    // How long the old page waits for the room's answer and the page's
    // download; then it gives way to whatever the window shows.
    static constexpr int kWaitMs = 1500;

    // `content` is the child of `view` that shows the page; the transition
    // lives with the view.
    PageTurnTransition(QWidget *view, QWidget *content);

    // A turn asked for: the old page stays on show. A turn while one waits
    // keeps the page that was on show first.
    void begin(Turn turn);
    // The window shows the page the room sent: it moves in.
    void pageArrived();
    // Ends a turn at once, the content in its place (a resize, a teardown).
    void finish();

    bool isWaiting() const { return m_oldPage && !m_move; }
    bool isMoving() const { return bool(m_move); }
    QLabel *oldPage() const { return m_oldPage; }
    QPropertyAnimation *move() const { return m_move; }

private:
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_content;
    QPointer<QLabel> m_oldPage;
    QPointer<QPropertyAnimation> m_move;
    QPoint m_home;
    Turn m_turn = Turn::fromRight;
    QTimer m_wait;
};
