#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <vector>

// The notes of one canvas of one kind: kept in the order they were added,
// and found by element id without a scan (a long history would otherwise
// cost a scan per stored element). At most one note per id.
template<typename M> class NoteList
{
public:
    using Ptr = std::shared_ptr<M>;

    Ptr find(const QString &lid) const
    {
        auto it = m_index.constFind(lid);
        return it == m_index.cend() ? nullptr : **it;
    }
    bool contains(const QString &lid) const { return m_index.contains(lid); }

    // Appends, or puts note in the place of the one with its id.
    void put(const QString &lid, Ptr note)
    {
        auto it = m_index.find(lid);
        if (it != m_index.end()) {
            **it = std::move(note);
            return;
        }
        m_items.push_back(std::move(note));
        m_index.insert(lid, std::prev(m_items.end()));
    }
    // Appends unless a note has that id; true when appended.
    bool putIfAbsent(const QString &lid, Ptr note)
    {
        if (m_index.contains(lid))
            return false;
        m_items.push_back(std::move(note));
        m_index.insert(lid, std::prev(m_items.end()));
        return true;
    }
    bool remove(const QString &lid)
    {
        auto it = m_index.find(lid);
        if (it == m_index.end())
            return false;
        m_items.erase(*it);
        m_index.erase(it);
        return true;
    }

    qsizetype size() const { return m_index.size(); }
    // Room for n ids: filing a long history then never stops to grow the index.
    void reserve(qsizetype n) { m_index.reserve(n); }
    bool isEmpty() const { return m_index.isEmpty(); }
    std::vector<Ptr> toVector() const
    {
        // One walk of the list: a long one is far apart in memory.
        std::vector<Ptr> out;
        out.reserve(m_items.size());
        for (const Ptr &p : m_items)
            out.push_back(p);
        return out;
    }
    template<typename F> void forEach(F &&f) const
    {
        for (const Ptr &p : m_items)
            f(p);
    }

private:
    using List = std::list<Ptr>;
    List m_items;
    QHash<QString, typename List::iterator> m_index;
};
