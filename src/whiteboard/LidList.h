#pragma once

#include <QHash>
#include <QString>
#include <algorithm>
#include <list>
#include <memory>
#include <vector>

// A canvas's objects of one kind in creation order, found by element id
// without a scan. Several objects may share an id (a copy keeps its
// source's); "the object of an id" is the first of them.
template<typename T> class LidList
{
public:
    using Ptr = std::shared_ptr<T>;

    void append(const QString &lid, Ptr item)
    {
        m_items.push_back(std::move(item));
        if (!lid.isNull())
            m_index[lid].push_back(std::prev(m_items.end()));
    }
    Ptr first(const QString &lid) const
    {
        auto it = m_index.constFind(lid);
        return it == m_index.cend() || it->empty() ? nullptr : *it->front();
    }
    std::vector<Ptr> all(const QString &lid) const
    {
        std::vector<Ptr> found;
        auto it = m_index.constFind(lid);
        if (it != m_index.cend()) {
            for (auto i : *it)
                found.push_back(*i);
        }
        return found;
    }
    // Removes every object with the id, keeping the others' order.
    std::vector<Ptr> takeAll(const QString &lid)
    {
        std::vector<Ptr> taken;
        auto it = m_index.find(lid);
        if (it == m_index.end())
            return taken;
        for (auto i : *it) {
            taken.push_back(*i);
            m_items.erase(i);
        }
        m_index.erase(it);
        return taken;
    }
    // Removes one object, keeping the others' order.
    void remove(const QString &lid, const Ptr &item)
    {
        auto it = m_index.find(lid);
        if (it == m_index.end())
            return;
        auto &positions = *it;
        for (auto p = positions.begin(); p != positions.end(); ++p) {
            if (**p == item) {
                m_items.erase(*p);
                positions.erase(p);
                break;
            }
        }
        if (positions.empty())
            m_index.erase(it);
    }
    // Files an object under another id, keeping its place in the order.
    void reindex(const QString &from, const QString &to, const Ptr &item)
    {
        auto pos = m_items.end();
        auto it = m_index.find(from);
        if (it != m_index.end()) {
            auto &positions = *it;
            for (auto p = positions.begin(); p != positions.end(); ++p) {
                if (**p == item) {
                    pos = *p;
                    positions.erase(p);
                    break;
                }
            }
            if (positions.empty())
                m_index.erase(it);
        }
        if (pos == m_items.end())
            pos = std::find(m_items.begin(), m_items.end(), item);
        if (pos != m_items.end() && !to.isNull())
            m_index[to].push_back(pos);
    }
    bool contains(const QString &lid, const Ptr &item) const
    {
        auto it = m_index.constFind(lid);
        if (it == m_index.cend())
            return false;
        for (auto p : *it) {
            if (*p == item)
                return true;
        }
        return false;
    }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    qsizetype size() const { return qsizetype(m_items.size()); }
    // Room for n ids: a long replay then never stops to grow the index.
    void reserve(qsizetype n) { m_index.reserve(n); }
    bool isEmpty() const { return m_items.empty(); }
    typename std::list<Ptr>::const_iterator begin() const { return m_items.begin(); }
    typename std::list<Ptr>::const_iterator end() const { return m_items.end(); }

private:
    using List = std::list<Ptr>;
    List m_items;
    QHash<QString, std::vector<typename List::iterator>> m_index;
};
