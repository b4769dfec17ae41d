#pragma once

#include "panels/PanelRowList.h"
#include "panels/RosterTableCellView.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class ClientMemberStatus;
class PanelRowList;

// The roster's rows: the students' records, ordered by the time they
// joined, each row filled again on every reload.
//
// Main thread.
class RosterAdapter : public PanelRowAdapter<RosterTableCellView>, public RosterCellDelegate
{
    Q_OBJECT
public:
    explicit RosterAdapter(PanelRowList *tableView);

    std::function<void(QAbstractButton *, const std::shared_ptr<ClientMemberStatus> &)> closure;

    static constexpr int kRowHeight = 39;
    int numberOfRows() const { return int(items.size()); }
    // By join time, earliest first (a stable sort), then the whole table.
    // While the pointer is over the table the rows keep their places and
    // only take the new state; they settle when it leaves.
    void sortAndReload();
    // One member's record changed: its rows take the new state, the most
    // recent on the stage first among equal join times.
    void updateMember(const QString &uid, const std::shared_ptr<ClientMemberStatus> &member);
    void reloadData();
    // The room's students now: while the rows hold their places, those still
    // there keep them and newcomers come last.
    void setStudents(const QList<std::shared_ptr<ClientMemberStatus>> &students);

    void rosterButtonClicked(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) override;

protected:
    void orderReleased() override;

private:
    void sortItems();
    void sortByStage();
    bool m_sortPending = false;
    bool m_stageSortPending = false;
};
