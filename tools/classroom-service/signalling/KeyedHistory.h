#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <utility>

// An insertion-ordered map: the room's history keeps elements in the order
// they were first created (the order a late joiner draws them in) while every
// later change finds its element by key.
template<typename T> class KeyedHistory
{
public:
    T *find(const QString &key)
    {
        auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &(*it)->second;
    }
    const T *find(const QString &key) const
    {
        auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &(*it)->second;
    }

    // The element under key, appended default-constructed when missing.
    T &upsert(const QString &key)
    {
        if (T *existing = find(key))
            return *existing;
        m_items.emplace_back(key, T());
        m_index.insert(key, std::prev(m_items.end()));
        return m_items.back().second;
    }

    // The element under key goes last (no-op when missing).
    void moveToBack(const QString &key)
    {
        auto it = m_index.constFind(key);
        if (it != m_index.cend())
            m_items.splice(m_items.end(), m_items, *it);
    }

    bool remove(const QString &key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return false;
        m_items.erase(*it);
        m_index.erase(it);
        return true;
    }

    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

    qsizetype size() const { return m_index.size(); }

    template<typename F> void forEach(F &&f) const
    {
        for (const auto &item : m_items)
            f(item.second);
    }

private:
    using List = std::list<std::pair<QString, T>>;
    List m_items;
    QHash<QString, typename List::iterator> m_index;
};
