#pragma once

#include "api/ScheduleDetailmodel.h"
#include "schedule/ReportListViews.h"
#include "schedule/model/Placements.h"

#include <QWidget>
#include <functional>

class TextLabel;
class QPushButton;

// One entry of the AI-video / study-guide list: "n.name" and a "播放" or
// "打开" button that hands the entry back.
class TipsVideoCellView : public QWidget
{
    Q_OBJECT
public:
    explicit TipsVideoCellView(QWidget *parent = nullptr);
    TextLabel *titleLabel;
    QPushButton *rightButton;
    std::function<void(const AIVideoPtr &)> playVideoClosuer;
    AIVideoPtr viewModel;

    void updateContent();
    void rightBtnAction();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::white;
};

// The list of the pop-up: entries of 40 points, or one placeholder.
class TipsVideoListAdapter
{
public:
    explicit TipsVideoListAdapter(QWidget *tableView);
    std::function<void(const AIVideoPtr &)> videoPlayNowCallBack;
    qint64 itemCount = 0;
    QList<AIVideoPtr> items;
    QWidget *const tableView;
    void reloadData();
    QList<TipsVideoCellView *> rows() const { return m_rows; }

private:
    QList<TipsVideoCellView *> m_rows;
};

// The pop-up beside a lesson button that lists its AI videos or study-guide
// files. A press beside the card removes the pop-up.
class TipsVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit TipsVideoView(QWidget *parent = nullptr);
    TextLabel *vListheadLabel;
    BaseListView *card;
    QWidget *videoListV;
    TipsVideoListAdapter vlistAdapter;

    // The anchor in this view's top-down coordinates, or none.
    void showBeside(const std::optional<QRectF> &anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_cornerMark;
    double m_previousMinY = Placements::videoTipsFirstMinY;
};
