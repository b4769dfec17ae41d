#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// A read whose answer a page shows. When it fails the page tells it once, in
// its own words, in place of any notice on screen (the request layer's
// network notice for the same failure would otherwise keep it out), and the
// read is asked again while the page shows until the service answers; a page
// hidden meanwhile asks as it comes back. What the page showed before stays:
// that is the page's part.
//
// Main thread.
class ReadRetry : public QObject
{
    Q_OBJECT
public:
    // `ask` reads again without a loading overlay and without telling a
    // failure the page tells already.
    ReadRetry(QWidget *page, std::function<void()> ask);

    // The read failed: `text` over the page unless it was told already since
    // the last answer (or is empty: nothing to tell), and asked again in
    // `retryMs` while the page shows, then at longer waits while it keeps
    // failing.
    void failed(const QString &text);
    // Answered, or asked anew by the teacher: nothing more is asked again and
    // the next failure is told.
    void answered();
    // A failure is being asked again.
    bool failing() const { return m_failing; }

    // How long after a first failure the read is asked again (tests shorten it).
    static int retryMs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askAgain();

    QPointer<QWidget> m_page;
    std::function<void()> m_ask;
    QTimer m_timer;
    bool m_failing = false;
    bool m_told = false;
    int m_failures = 0; // since the last answer
};
