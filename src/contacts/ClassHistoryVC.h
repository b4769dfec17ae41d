#pragma once

#include "app/controls/SelectItemBtn.h"
#include "contacts/BaseHistoryVC.h"
#include "contacts/HistoryRowsModel.h"
#include "contacts/model/ClassesRecordModel.h"

#include <QVariantList>
#include <optional>

class CloseButton;
class QTableView;

// The class history's list: one record card per lesson, or the "noHistory"
// placeholder row when there is none. Cells are kept across reloads, so a
// reload only refills them.
//
// Main thread.
class ClassesRecordAdapter : public HistoryRowsModel
{
    Q_OBJECT
public:
    // 170 with records, the placeholder "noHistory" without.
    ClassesRecordAdapter(const QList<ClassesRecordModelPtr> &items, QTableView *tableView);

    QList<ClassesRecordModelPtr> items;

    // Shows `items`.
    void reloadData() { reloadRows(); }

protected:
    int recordCount() const override { return int(items.size()); }
    QWidget *recordCell(QWidget *existing, int row) override;
};

// "课堂记录": a student's past lessons, ten a page, narrowed by grade and
// course from the student's own grade-and-course list.
//
// Main thread.
class ClassHistoryVC : public BaseHistoryVC, public SelectItemBackDelegate
{
    Q_OBJECT
public:
    explicit ClassHistoryVC(const StudentModelPtr &infor, QWidget *parent = nullptr);

    ClassesRecordAdapter *adapter = nullptr;
    QList<ClassesRecordModelPtr> historyClassArr;

    SelectItemBtn *gradeItemBtn();
    SelectItemBtn *subjectTypeItemB();
    CloseButton *refreshB();

    // Page 1 again: the student's grades and courses, then the list.
    void refreshAction();
    // As refreshAction; a quiet one (asked again after a failure) shows no
    // loading overlay and keeps the failure the list tells.
    void reload(bool quiet);
    // The student's grade-and-course list ("studentCourseDTOList"): the
    // filters, then the list; an empty list hides the filters.
    void fillFilters(const QVariantList &courses);
    void hideFilters();
    void loadHistory();
    void showGrade();
    void showSubjectType();
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override;

protected:
    void viewDidLoad() override;
    void loadNextPage() override { loadHistory(); }
    void askAgain() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void historyArrived(quint64 generation, const QVariant &reply);
    void requestReplays(quint64 generation);
    void askReplays(quint64 generation, const QList<ClassesRecordModelPtr> &records, bool quiet);
    // Told once per list, and the failed ones asked again while it shows.
    void replaysFailed(quint64 generation);
    // No rows: the placeholder, and nothing to page.
    void emptyList();
    // No rows, and a line instead of the "none" picture: nothing while the
    // student's lessons load, or why they could not be had.
    void showUnloaded(const QString &message);
    // Whose rows are listed is told by the student's id ("" without one).
    std::optional<QString> studentKey() const;
    // Whether the rows are the current student's.
    bool listsStudent() const;
    // The grade and course chosen now.
    std::pair<QString, QString> chosenFilters();
    // Whether the rows are the current student's under the chosen filters.
    bool listsChoice();

    SelectItemBtn *m_gradeItemBtn = nullptr;
    SelectItemBtn *m_subjectTypeItemB = nullptr;
    CloseButton *m_refreshB = nullptr;
    // The student whose lessons the rows are; none while the list is empty.
    std::optional<QString> m_listedId;
    // The grade and course the rows were listed under.
    std::pair<QString, QString> m_listedFilters;
    bool m_replaysTold = false;
    // The student whose grades and courses the filters hold.
    std::optional<QString> m_filtersFor;
};
