#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;
class QVBoxLayout;

// The classroom's short confirmations: dark pills stacked in a column in the
// middle of the host, faded out 3 seconds after the last one was added. The
// layer lets the mouse through to the classroom beneath.
//
// Main thread.
class OperationTips : public QObject
{
    Q_OBJECT
public:
    static OperationTips &shared();

    void showTip(const QString &text, QWidget *host);
    // Fades the tips out, then removes them.
    void clearAllTips();

    QList<QPushButton *> tipsV() const;
    QWidget *baseV() const { return m_baseV; }
    QWidget *supV() const { return m_supV; }
    bool isFading() const;

    // Tests shorten the wait and the fade.
    void setTiming(int clearAfterMs, int fadeMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OperationTips();
    void placeStack();
    void ensureLayer();
    void removeAllTips();

    QList<QPointer<QPushButton>> m_tipsV;
    QPointer<QWidget> m_supV;
    QPointer<QWidget> m_baseV;
    QPointer<QWidget> m_stackV;
    QPointer<QPropertyAnimation> m_fade;
    QTimer m_clearTimer;
    int m_fadeMs = 250;
};
