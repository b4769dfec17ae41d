#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <memory>
#include <utility>

// Keeps a thread pool busy while it lives (until open()): what is started
// there meanwhile waits, so a test sees what the main thread does before the
// pool's work is done.
class PoolGate
{
public:
    explicit PoolGate(QThreadPool &pool = *QThreadPool::globalInstance())
        : m_pool(&pool)
        , m_max(pool.maxThreadCount())
    {
        m_pool->setMaxThreadCount(1);
        m_pool->start([gate = m_gate] { gate->acquire(); });
    }
    ~PoolGate()
    {
        open();
        m_pool->setMaxThreadCount(m_max);
    }
    PoolGate(const PoolGate &) = delete;
    PoolGate &operator=(const PoolGate &) = delete;
    void open()
    {
        if (std::exchange(m_closed, false))
            m_gate->release();
    }

private:
    QThreadPool *m_pool;
    int m_max;
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_closed = true;
};
