#pragma once

#include "app/controls/TextLabel.h"
#include "panels/PanelRowList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ClientMemberStatus;
class PanelRowList;

// Where a row's button reports: the list's adapter.
class LianmaiCellDelegate
{
public:
    virtual ~LianmaiCellDelegate() = default;
    virtual void lianmaiButtonClicked(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
        = 0;
};

// One student of the lianmai list: name, remaining answering time, state and
// the button that invites, withdraws or ends. Every configuration shows its
// own student's state: connected, disconnected, waiting for an answer, or,
// without a lianmai state, what a new row shows.
//
// Main thread.
class LianmaiTableCellView : public QWidget
{
    Q_OBJECT
public:
    explicit LianmaiTableCellView(QWidget *parent = nullptr);

    LianmaiCellDelegate *delegate = nullptr;
    QWidget *bgView;
    AlimentTextF *nameLabel;
    AlimentTextF *timeLabel;
    AlimentTextF *stateLabel;
    QPushButton *actionButton;
    std::shared_ptr<ClientMemberStatus> viewModel;

    void configure();
    void lianmaiBtnAction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The student the row showed when the button went down: the click is
    // for them, whatever the row shows by its release.
    std::shared_ptr<ClientMemberStatus> m_pressedModel;
    // Invited, waiting for the student's answer.
    void showRequesting();
};

// The list's only row when nobody can be invited.
class LianmaiUserNullCellView : public QWidget
{
    Q_OBJECT
public:
    explicit LianmaiUserNullCellView(QWidget *parent = nullptr);
    AlimentTextF *nullLabel;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The lianmai panel's list: one row per item, or the empty row.
//
// Main thread.
class LianmaiTableAdapter : public PanelRowAdapter<LianmaiTableCellView>, public LianmaiCellDelegate
{
    Q_OBJECT
public:
    explicit LianmaiTableAdapter(PanelRowList *tableView);

    std::function<void(QAbstractButton *, const std::shared_ptr<ClientMemberStatus> &)> closure;

    static constexpr int kRowHeight = 70;
    int numberOfRows() const { return items.isEmpty() ? 1 : int(items.size()); }
    // The rows (cells reused in order), or the empty row alone.
    void reloadData();
    // The students to list, in the room's order. While the pointer is over
    // the rows, those still listed keep their places and newcomers come
    // last; the room's order comes back when it leaves.
    void setItems(const QList<std::shared_ptr<ClientMemberStatus>> &students);
    LianmaiUserNullCellView *nullCell() const { return m_nullCell; }

    void lianmaiButtonClicked(
        QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) override;

protected:
    void orderReleased() override;

private:
    QPointer<LianmaiUserNullCellView> m_nullCell;
    std::optional<QList<std::shared_ptr<ClientMemberStatus>>> m_roomOrder;
};
