#pragma once

#include "schedule/DetailCellView.h"
#include "schedule/model/StartCountdown.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;

// The page that receives every press of a lesson row.
class AdapterTableViewDelegate
{
public:
    virtual ~AdapterTableViewDelegate() = default;
    virtual void openArrangement(classBtnType type, const ScheduleDetailmodelPtr &lesson,
        QAbstractButton *sender, const AIVideoPtr &video, const std::optional<QVariantMap> &file)
        = 0;
};

// The day's lessons in a scroll area: one row per lesson, or the placeholder
// for none; and the count towards the nearest start, which redraws the rows
// every minute (every second in the last half hour) and posts
// "refreshScheduleByTimer" when the start is reached.
//
// Main thread.
class AdapterTableView : public QObject
{
    Q_OBJECT
public:
    explicit AdapterTableView(QScrollArea *tableView, QObject *parent = nullptr);

    AdapterTableViewDelegate *delegate = nullptr;
    QList<ScheduleDetailmodelPtr> items;
    QScrollArea *tableView() const { return m_tableView; }

    void reloadLessons(const QList<ScheduleDetailmodelPtr> &lessons);
    // No lessons because none could be had: the rows go, the count stops,
    // and the placeholder says `text` (nothing while a day loads) instead of
    // showing a day without lessons.
    void showUnloaded(const QString &text);
    // Redraws every row from its lesson.
    void reloadData();

    StartCountdownTimer &countdown() { return m_countdown; }
    QList<ScheduleTableCellView *> rows() const { return m_rows; }
    ScheduleNullCellView *placeholder() const { return m_placeholder; }

private:
    ScheduleTableCellView *makeRow();

    QScrollArea *m_tableView;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<ScheduleTableCellView *> m_rows; // reused across reloads
    ScheduleNullCellView *m_placeholder = nullptr;
    StartCountdownTimer m_countdown;
    // The lesson whose start is counted.
    ScheduleDetailmodelPtr m_nearest;
};
