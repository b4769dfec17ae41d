#pragma once

#include "app/controls/BaseView.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class AlimentTextF;
class ClientMemberStatus;
class QTableView;
class StudyHubTimeCellView;

// The remaining answering time of each student on stage in a study-hub room:
// a row per student with the name and the time, red below 61 seconds.
//
// Main thread.
class StudyHubTimeCellView : public QWidget
{
    Q_OBJECT
public:
    explicit StudyHubTimeCellView(QWidget *parent = nullptr);

    std::shared_ptr<ClientMemberStatus> viewModel;
    AlimentTextF *nameLabel() const { return m_nameLabel; }
    AlimentTextF *timeLabel() const { return m_timeLabel; }

    // The name and the time of viewModel; nothing without one.
    void configure();
    // "%02lld" parts: seconds under 61, minutes and seconds under 3601,
    // then hours, minutes and seconds.
    static QString formatRemainingTime(qint64 seconds);

private:
    void setupUI();
    AlimentTextF *m_nameLabel;
    AlimentTextF *m_timeLabel;
};

// The one row of an empty list: "暂无学生".
class StudyHubTimerNullCellView : public QWidget
{
    Q_OBJECT
public:
    explicit StudyHubTimerNullCellView(QWidget *parent = nullptr);
    AlimentTextF *nullLabel() const { return m_nullLabel; }

private:
    AlimentTextF *m_nullLabel;
};

// The list's rows: one per item, or the empty row when there are none
// (16 and 40 points high).
class StudyHubTimeAdpter : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StudyHubTimeAdpter(QTableView *tableView);

    QList<std::shared_ptr<ClientMemberStatus>> items;
    QTableView *tableView() const { return m_tableView; }

    // Rows rebuilt from items, each cell configured.
    void reloadData();
    QWidget *cellAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QTableView *m_tableView;
};

// The panel, headed "剩余答疑时间". Once a second it counts down the
// connected students' times in their shared records, announces
// "studyHubQuestionTimeOver" for each connected student with 0 to 3 seconds
// left, and shows the students on stage and in the room.
class StudyHubTimeView : public BaseView
{
    Q_OBJECT
public:
    // The classroom's member records, in the member table's order.
    using Records = std::function<QList<std::shared_ptr<ClientMemberStatus>>()>;

    explicit StudyHubTimeView(Records records, QWidget *parent = nullptr);

    // The tick starts on first use; later calls leave it running.
    void startTimer();
    // The classroom closes.
    void stopTimer();
    QTimer *myTimer();
    // One tick.
    void refreshTimes();

    StudyHubTimeAdpter *adapter() const { return m_adapter; }
    AlimentTextF *headTitleField() const { return m_headTitleField; }

protected:
    void setupUI() override;
    void setupConstraints() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Records m_records;
    AlimentTextF *m_headTitleField = nullptr;
    ScheduleTableView *m_tableView = nullptr;
    StudyHubTimeAdpter *m_adapter = nullptr;
    QPointer<QTimer> m_timer;
};
