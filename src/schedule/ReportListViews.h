#pragma once

#include "api/ScheduleDetailmodel.h"
#include "app/controls/CloudTopTabView.h"

#include <QList>
#include <QWidget>
#include <functional>

class AlimentTextF;
class QScrollArea;
class QVBoxLayout;

// One list card: a scrolling column of 32-point rows.
class ReportListView : public BaseListView
{
    Q_OBJECT
public:
    explicit ReportListView(QWidget *parent = nullptr);
    QScrollArea *scrollViewTableView;
    QWidget *tableView; // the rows' column
    QVBoxLayout *rowsLayout;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// One row of a pop-up list: a name (and for reports a state), orange while
// hovered; a click reports the row and never selects it.
class PopupListRow : public QWidget
{
    Q_OBJECT
public:
    explicit PopupListRow(bool withState, QWidget *parent = nullptr);
    AlimentTextF *nameL;
    AlimentTextF *stateL = nullptr;
    std::function<void()> clicked;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::white;
};

// The data of one list card; the page sets `items` and `itemCount` and calls
// reloadData().
template<class Record> class PopupListAdapter
{
public:
    explicit PopupListAdapter(ReportListView *table)
        : tableView(table)
    {
    }
    std::function<void(const std::shared_ptr<Record> &)> callBack;
    qint64 itemCount = 0;
    QList<std::shared_ptr<Record>> items;
    ReportListView *const tableView;
    void reloadData();
};

template<> void PopupListAdapter<SubArrangementDTOListModel>::reloadData();
template<> void PopupListAdapter<StudentVideoURLListModel>::reloadData();

using ReportListAdapter = PopupListAdapter<SubArrangementDTOListModel>;
using ReplayListAdapter = PopupListAdapter<StudentVideoURLListModel>;
using StudyResourceListAdapter = PopupListAdapter<SubArrangementDTOListModel>;

// The transparent view over the whole page that holds the three cards. A
// click beside the card (or the scroll wheel) goes no further.
class ReportlistBgView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportlistBgView(QWidget *parent = nullptr);

    ReportListView *reportlist;
    ReportListView *replaylist;
    ReportListView *studyResourcelist;
    ReportListAdapter reportlistAdapter;
    ReplayListAdapter replaylistAdapter;
    // Rows of the study-resource list show only the name.
    StudyResourceListAdapter studyResourceListAdapter;
    std::function<void()> clickCallBack;

    // Anchors are in this view's top-down coordinates.
    void showReportList(int count, const QRectF &anchor);
    void showReplayList(int count, const QRectF &anchor);
    void showStudyResourceList(int count, const QRectF &anchor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place(ReportListView *card, int kind, int count, const QRectF &anchor);
};
