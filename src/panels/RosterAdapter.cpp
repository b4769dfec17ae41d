#include "panels/RosterAdapter.h"

#include "media/ClientMemberStatus.h"
#include "panels/PanelRowList.h"

#include <algorithm>

RosterAdapter::RosterAdapter(PanelRowList *table)
    : QObject(table)
    , tableView(table)
{
}

void RosterAdapter::sortAndReload()
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return quint64(a->memPro.inittime()) < quint64(b->memPro.inittime());
    });
    reloadData();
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
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return quint64(a->memPro.upstagetime()) > quint64(b->memPro.upstagetime());
    });
    sortAndReload();
}

void RosterAdapter::reloadData()
{
    for (RosterTableCellView *cell : std::as_const(m_pool))
        cell->hide();
    m_shown.clear();
    QList<QWidget *> rows;
    QList<int> heights;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i >= m_pool.size())
            m_pool.append(new RosterTableCellView(tableView->content()));
        RosterTableCellView *cell = m_pool[i];
        cell->viewModel = items[i];
        cell->configure();
        cell->delegate = this;
        m_shown.append(cell);
        rows.append(cell);
        heights.append(kRowHeight);
    }
    tableView->placeRows(rows, heights);
}

void RosterAdapter::rosterButtonClicked(
    QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (closure)
        closure(button, member);
}
