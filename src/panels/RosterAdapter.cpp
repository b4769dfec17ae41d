/*
 * Orders the roster's rows and has each cell filled from its record. Callers put the records in
 * with setStudents and then call sortAndReload, or report one change through updateMember, which
 * ends in the same reload. While the order is held, both sorts are only noted in flags, yet the
 * cells are still filled at once; orderReleased later runs what was noted.
 */
#include "panels/RosterAdapter.h"

#include "media/model/ClientMemberStatus.h"
#include "panels/OperationTips.h"
#include "panels/PanelRowList.h"

#include <QEvent>
#include <algorithm>
#include <utility>

RosterAdapter::RosterAdapter(PanelRowList *table)
    : PanelRowAdapter(table)
{
    holdOrderUnderPointer();
}

void RosterAdapter::orderReleased()
{
    // The stage sort has to run first: the join-time sort is stable, so records with equal join
    // times keep the stage order it left. exchange clears each flag before the work starts, so a
    // hold that begins again can set it anew.
    if (std::exchange(m_stageSortPending, false))
        sortByStage();
    if (std::exchange(m_sortPending, false))
        sortAndReload();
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
    if (holdingOrder())
        m_sortPending = true;
    else
        sortItems();
    reloadData();
}

void RosterAdapter::setStudents(const QList<std::shared_ptr<ClientMemberStatus>> &students)
{
    items = holdingOrder() ? keepingPlaces(items, students) : students;
}

void RosterAdapter::updateMember(
    const QString &uid, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (member) {
        for (const auto &item : std::as_const(items)) {
            // member itself is skipped because it already carries the new state; other records
            // with this uid get copies of it.
            if (!item->uid || *item->uid != uid || item == member)
                continue;
            item->memPro = member->memPro;
            item->cupNum = member->cupNum;
            item->status = member->status;
            item->devicePros = member->devicePros;
        }
    }
    if (holdingOrder())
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
    const std::shared_ptr<ClientMemberStatus> meant = seenFor(member);
    // The rows moved just before the press: it acts for the student she
    // aimed at, whom the row no longer shows, and she hears whom.
    if (meant != member)
        OperationTips::shared().showTip(QStringLiteral("名单刚刚变动，本次操作对象：")
                + meant->userName.value_or(meant->uid.value_or(QString())),
            tableView->parentWidget());
    if (closure)
        closure(button, meant);
}
