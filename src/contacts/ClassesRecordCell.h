#pragma once

#include "contacts/model/ClassesRecordModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TextLabel;

// A labelled bar of five stars for a rating of 1 to 5.
//
// Main thread.
class StudentStarBar : public QWidget
{
    Q_OBJECT
public:
    explicit StudentStarBar(QWidget *parent = nullptr);

    TextLabel *titleL() const { return m_titleL; }
    // 1 to 5 coloured stars first; any other rating: five grey ones.
    void setStars(qint64 rating);
    // The image each star shows, "colorStar" or "shadowStar".
    QStringList starImages() const { return m_starImages; }

private:
    TextLabel *m_titleL;
    QList<QLabel *> m_stars;
    QStringList m_starImages;
};

// One past lesson on a white card: guide, time, three ratings, the parents'
// comment, and the links to the lesson guide, the study report and the
// replay ("无回放" without one).
//
// Main thread.
class ClassesRecordCell : public QWidget
{
    Q_OBJECT
public:
    explicit ClassesRecordCell(QWidget *parent = nullptr);

    ClassesRecordModelPtr viewModel;
    void refresh();
    // The links by tag: 1 guide, 2 study report, 3 replay.
    void historyBtnAction(int tag);

    TextLabel *courseName() const { return m_courseName; }
    TextLabel *classTimeL() const { return m_classTimeL; }
    TextLabel *parentsCommentsL() const { return m_parentsCommentsL; }
    StudentStarBar *activeFoucusL() const { return m_activeFoucusL; }
    StudentStarBar *askThinkL() const { return m_askThinkL; }
    StudentStarBar *goodHabitL() const { return m_goodHabitL; }
    QPushButton *coursewareDetailB() const { return m_links[0]; }
    QPushButton *studyReportB() const { return m_links[1]; }
    QPushButton *recordB() const { return m_links[2]; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where a notice about this card shows: its history page.
    QWidget *noticeView();

    TextLabel *m_courseTip;
    TextLabel *m_courseName;
    TextLabel *m_classTimeTip;
    TextLabel *m_classTimeL;
    TextLabel *m_studentTip;
    TextLabel *m_parentsTip;
    TextLabel *m_parentsCommentsL;
    StudentStarBar *m_activeFoucusL;
    StudentStarBar *m_askThinkL;
    StudentStarBar *m_goodHabitL;
    QList<QPushButton *> m_links;
};

// The list's cell: the record card inset 10 points left and right and 10
// points shorter than the row.
class ClassesRecordCellView : public QWidget
{
    Q_OBJECT
public:
    explicit ClassesRecordCellView(QWidget *parent = nullptr);
    ClassesRecordCell *cellView() const { return m_cellView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ClassesRecordCell *m_cellView;
};
