/*
 * Keeps the rows of a scroll area in step with a list of lessons and counts towards the nearest
 * start. reloadLessons and showUnloaded both set the list, refresh the rows through reloadData and
 * then hand the countdown its new state. The countdown calls reloadData on its ticks and posts a
 * notification when the start is reached. A press in a row travels back through the closure from
 * makeRow to the delegate, and is dropped when there is none.
 */
#include "schedule/AdapterTableView.h"

#include "core/NotificationCenter.h"
#include "schedule/model/LessonTime.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

AdapterTableView::AdapterTableView(QScrollArea *tableView, QObject *parent)
    : QObject(parent)
    , m_tableView(tableView)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last in the layout and takes the spare height, so the rows keep to the
    // top.
    m_layout->addStretch(1);
    m_tableView->setWidgetResizable(true);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setWidget(m_content);
    m_placeholder = new ScheduleNullCellView(m_content);
    m_layout->insertWidget(0, m_placeholder);

    m_countdown.onTick = [this] { reloadData(); };
    m_countdown.onReached = [] {
        NotificationCenter::defaultCenter().post(QStringLiteral("refreshScheduleByTimer"));
    };
    m_countdown.secondsToStart = [this] {
        return m_nearest ? LessonTime::secondsFromNow(m_nearest->timeFrom).value_or(0) : 0.0;
    };
}

ScheduleTableCellView *AdapterTableView::makeRow()
{
    auto *row = new ScheduleTableCellView(m_content);
    // The row belongs to the scroll area's content and not to this object, so its closure may
    // outlive the adapter; the QPointer then reads null.
    QPointer<AdapterTableView> self(this);
    row->scheduleCellClosuer
        = [self](classBtnType type, const ScheduleDetailmodelPtr &lesson, QAbstractButton *sender,
              const AIVideoPtr &video, const std::optional<QVariantMap> &file) {
              if (self && self->delegate)
                  self->delegate->openArrangement(type, lesson, sender, video, file);
          };
    return row;
}

void AdapterTableView::reloadData()
{
    // Rows are added but never removed: going from 5 lessons to 3 hides the last two rows for
    // later use.
    while (m_rows.size() < items.size()) {
        auto *row = makeRow();
        m_layout->insertWidget(m_rows.size(), row);
        m_rows.append(row);
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        ScheduleTableCellView *row = m_rows[i];
        if (i < items.size()) {
            row->cellView->viewModel = items[i];
            row->cellView->update();
            row->show();
        } else {
            // Lets go of the lesson, so a hidden row neither keeps it alive nor reports presses
            // for it.
            row->cellView->viewModel.reset();
            row->hide();
        }
    }
    m_placeholder->setVisible(items.isEmpty());
}

void AdapterTableView::reloadLessons(const QList<ScheduleDetailmodelPtr> &lessons)
{
    items = lessons;
    m_placeholder->showPicture();
    reloadData();
    qint64 nearest = LessonTime::notUpcoming;
    m_nearest.reset();
    for (const auto &l : items) {
        const qint64 seconds = LessonTime::secondsUntilStart(l.get());
        // The first lesson is taken whatever its time, and on a tie the earlier one in the list
        // stays: 600, 300, 300 picks the second.
        if (!m_nearest || seconds < nearest) {
            nearest = seconds;
            m_nearest = l;
        }
    }
    m_countdown.reload(items.isEmpty(), nearest);
}

void AdapterTableView::showUnloaded(const QString &text)
{
    items.clear();
    m_nearest.reset();
    m_placeholder->showMessage(text);
    reloadData();
    m_countdown.reload(true, LessonTime::notUpcoming);
}
