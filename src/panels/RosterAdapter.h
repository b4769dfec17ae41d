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
    void sortAndReload();
    // One member's record changed: its rows take the new state, the most
    // recent on the stage first among equal join times.
    void updateMember(const QString &uid, const std::shared_ptr<ClientMemberStatus> &member);
    void reloadData();

    void rosterButtonClicked(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) override;
};
