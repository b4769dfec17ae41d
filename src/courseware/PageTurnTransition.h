#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <functional>

// The turn of a document window's page. The teacher's turn only asks the
// room for the page, so the old page's picture stays over the content until
// the window has the new page; then the content, showing the new page, moves
// in over that picture in a quarter second. The content's scroll bars are
// the window's, not the page's: they stand still while the page moves.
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
    // lives with the view. `pageOnShow` names the page the window shows: the
    // page the turn left, shown again (its question updated, its picture
    // loaded again), is not the page the turn waits for.
    PageTurnTransition(
        QWidget *view, QWidget *content, std::function<QString()> pageOnShow = nullptr);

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

private:
    QString pageOnShow() const { return m_pageOnShow ? m_pageOnShow() : QString(); }
    // The content's scroll bars, as they now stand, held over the moving
    // content in their place; the content's own are left out of it.
    void holdScrollBars();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_content;
    std::function<QString()> m_pageOnShow;
    QString m_leftPage;
    QPointer<QLabel> m_oldPage;
    QList<QPointer<QLabel>> m_heldBars;
    bool m_masked = false;
    QPointer<QPropertyAnimation> m_move;
    QPoint m_home;
    Turn m_turn = Turn::fromRight;
    QTimer m_wait;
};
