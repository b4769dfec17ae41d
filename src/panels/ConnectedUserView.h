#pragma once

#include "app/controls/TextLabel.h"
#include "panels/PanelRowList.h"

#include <QList>
#include <QObject>
#include <QWidget>
#include <memory>

class ClientMemberStatus;
class PanelRowList;
class LianmaiUserNullCellView;

// One connected student's name in green.
class ConnectedUsersCellView : public MemberNameCell
{
    Q_OBJECT
public:
    explicit ConnectedUsersCellView(QWidget *parent = nullptr);
};

// The pop-up's list: 30-point rows, or the lianmai list's empty row.
class LianmaiedUsersAdapter : public PanelRowAdapter<ConnectedUsersCellView>
{
    Q_OBJECT
public:
    explicit LianmaiedUsersAdapter(PanelRowList *tableView);
    void reloadData();

private:
    LianmaiUserNullCellView *m_nullCell = nullptr;
};

// The small pop-up beside the tool bar's lianmai button: the connected
// students, most recently connected first. It hides itself when the pointer
// leaves it; the classroom places, fills and shows it.
//
// Main thread.
class ConnectedUserView : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectedUserView(const QRect &frame, QWidget *parent = nullptr);
    bool entered = false;
    LianmaiedUsersAdapter *adapter = nullptr;
    PanelRowList *tableView;

    void reload(QList<std::shared_ptr<ClientMemberStatus>> members);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
