#include "panels/RosterAdapter.h"

#include "media/model/ClientMemberStatus.h"
#include "panels/PanelRowList.h"

#include <QEvent>
#include <algorithm>
#include <utility>

RosterAdapter::RosterAdapter(PanelRowList *table)
    : PanelRowAdapter(table)
{
    // A row moving away under the pointer takes the next click to another
    // student: the order waits while the pointer is over the rows.
    table->installEventFilter(this);
}

bool RosterAdapter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tableView) {
        if (event->type() == QEvent::Enter) {
            m_holdOrder = true;
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            m_holdOrder = false;
            if (std::exchange(m_stageSortPending, false))
                sortByStage();
            if (std::exchange(m_sortPending, false))
                sortAndReload();
        }
    }
    return false;
}

void RosterAdapter::sortByStage()
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return quint64(a->memPro.upstagetime()) > quint64(b->memPro.upstagetime());
    });
}

void RosterAdapter::sortItems()
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return quint64(a->memPro.inittime()) < quint64(b->memPro.inittime());
    });
}

void RosterAdapter::sortAndReload()
{
    if (m_holdOrder)
        m_sortPending = true;
    else
        sortItems();
    reloadData();
}

void RosterAdapter::setStudents(const QList<std::shared_ptr<ClientMemberStatus>> &students)
{
    if (!m_holdOrder) {
        items = students;
        return;
    }
    QList<std::shared_ptr<ClientMemberStatus>> kept;
    for (const auto &item : std::as_const(items)) {
        const auto now = std::find_if(students.begin(), students.end(), [&](const auto &s) {
            return s == item || (s->uid && item->uid && *s->uid == *item->uid);
        });
        if (now != students.end())
            kept.append(*now);
    }
    for (const auto &s : students)
        if (!kept.contains(s))
            kept.append(s);
    items = kept;
}

void RosterAdapter::updateMember(
    const QString &uid, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (member) {
        for (const auto &item : std::as_const(items)) {
            if (!item->uid || *item->uid != uid || item == member)
                continue;
            item->memPro = member->memPro;
            item->cupNum = member->cupNum;
            item->status = member->status;
            item->devicePros = member->devicePros;
        }
    }
    if (m_holdOrder)
        m_stageSortPending = true;
    else
        sortByStage();
    sortAndReload();
}

void RosterAdapter::reloadData()
{
    placeItems(kRowHeight,
        [this](RosterTableCellView *cell, const std::shared_ptr<ClientMemberStatus> &item) {
            cell->viewModel = item;
            cell->configure();
            cell->delegate = this;
        });
}

void RosterAdapter::rosterButtonClicked(
    QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (closure)
        closure(button, member);
}
