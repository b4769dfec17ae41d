#pragma once

#include "app/controls/TextLabel.h"
#include "app/shell/BaseVC.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <memory>

class ClientMemberStatus;
class PanelRowList;
class RosterAdapter;
class RosterBaseView;
class QHBoxLayout;

// Who handles the roster's buttons: the classroom.
class RosterVCDelegate
{
public:
    virtual ~RosterVCDelegate() = default;
    // The button's "tag" tells the column: 10 stage, 11 drawing right,
    // 12 microphone.
    virtual void handleRosterButton(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
        = 0;
};

// The roster ("学员名册"): the classroom's students, one row each, with the
// buttons that ask for stage, drawing right and microphone. It holds the
// room's own records and copies nothing; rows change when the classroom
// refreshes them after the server's answer.
//
// Main thread.
class RosterVC : public BaseVC
{
    Q_OBJECT
public:
    explicit RosterVC(QWidget *parent = nullptr);

    RosterVCDelegate *delegate = nullptr;
    QPushButton *closeBtn = nullptr;
    AlimentTextF *titleLabel = nullptr;
    QWidget *headerBar = nullptr;
    QWidget *titleStackV = nullptr;
    RosterAdapter *adapter = nullptr;
    PanelRowList *tableView = nullptr;
    RosterBaseView *rootView() const { return m_root; }

    // The students of the room's records again, by join time.
    void reloadStudents();
    // One member's record changed: a student who arrived since the last
    // reload gets a row (and a row whose record is gone goes) before the
    // rows take the new state.
    void updateMember(const QString &uid, const std::shared_ptr<ClientMemberStatus> &member);
    // Closes every roster window; the panel stays for the next opening.
    void closeAction();
    QStringList columnTitles() const;

private:
    void setupUI();
    RosterBaseView *m_root = nullptr;
};
