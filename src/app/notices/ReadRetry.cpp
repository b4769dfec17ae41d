#include "app/notices/ReadRetry.h"

#include "app/notices/DJTipHUD.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

int ReadRetry::retryMs = 3000;

ReadRetry::ReadRetry(QWidget *page, std::function<void()> ask)
    : QObject(page)
    , m_page(page)
    , m_ask(std::move(ask))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReadRetry::askAgain);
    page->installEventFilter(this);
}

void ReadRetry::failed(const QString &text)
{
    // A page off the screen tells it once it shows and fails again; so
    // does one whose notice gave way to what an action came to.
    if (!m_told && m_page && m_page->isVisible() && !text.isEmpty())
        m_told = DJTipHUD::showInstead(text, m_page, 2);
    m_failing = true;
    // A service that keeps refusing is asked less and less often, up to ten
    // times the first wait; one that comes back is still found soon.
    m_timer.start(std::min(retryMs << std::min(m_failures, 4), retryMs * 10));
    ++m_failures;
}

void ReadRetry::answered()
{
    m_failing = false;
    m_told = false;
    m_failures = 0;
    m_timer.stop();
}

bool ReadRetry::eventFilter(QObject *watched, QEvent *event)
{
    // Back on screen with a failure not asked again while it was away.
    if (watched == m_page && event->type() == QEvent::Show && m_failing && !m_timer.isActive())
        m_timer.start(0);
    return QObject::eventFilter(watched, event);
}

void ReadRetry::askAgain()
{
    // Hidden: asked when the page shows again.
    if (!m_failing || !m_page || !m_page->isVisible())
        return;
    if (m_ask)
        m_ask();
}
