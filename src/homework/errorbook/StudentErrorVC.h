#pragma once

#include "app/controls/SelectItemBtn.h"
#include "contacts/BaseHistoryVC.h"
#include "homework/errorbook/model/ErrorRecordModel.h"

#include <QList>
#include <optional>

class CloseButton;
class ErrorRecordAdapter;

// "错题记录": a student's wrong questions, ten a page, narrowed by grade and
// course, solve state and question type. Each load starts again from the
// student shown: grades and courses, then question types, then the list.
//
// Main thread.
class StudentErrorVC : public BaseHistoryVC, public SelectItemBackDelegate
{
    Q_OBJECT
public:
    explicit StudentErrorVC(const StudentModelPtr &infor, QWidget *parent = nullptr);

    ErrorRecordAdapter *adapter = nullptr;
    QList<SelectItemModel> gradeArr;
    QList<SelectItemModel> typeArr;
    QString status = QStringLiteral("2");
    QString subjectType;
    std::optional<StudentGrade> gradeEntity;
    QList<ErrorRecordModelPtr> subjectArr;

    SelectItemBtn *gradeItemBtn();
    SelectItemBtn *solveTypeItemB();
    SelectItemBtn *subjectTypeItemB();
    CloseButton *refreshB();

    // The student's grades and courses, then the types and page 1 of the
    // list. Earlier replies are dropped; the student's own records and
    // filters stay until the answer, another student's go at once.
    void loadGradeCourses();
    void refreshAction();
    void showGrade();
    void showSolveKind();
    void showSubjectType();
    // A filter choice: page 1 with the filters' current ids.
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override;
    void loadErrorSubjects();

    // The three filters' drop-downs close.
    void hideSelectTables();

protected:
    void viewDidLoad() override;
    void loadNextPage() override { loadErrorSubjects(); }
    void askAgain() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString studentId() const;
    void setUpFilters();
    void showFilters(bool shown);
    void gradeCoursesArrived(quint64 generation, const QVariantList &entries);
    void loadSubjectTypes(quint64 generation);
    void subjectTypesArrived(quint64 generation, const QVariantList &types);
    void subjectsArrived(quint64 generation, const QVariantList &records);
    void subjectsFailed(quint64 generation);
    // A failed load of page 1 or of what it builds on: the student's own
    // records stay, another's go; told, and asked again while shown.
    void loadFailed(quint64 generation);
    void reloadGradeCourses(bool quiet);
    void reloadErrorSubjects(bool quiet);
    // Which student and filters the rows are of.
    QString listKey() const;
    // No rows, a line in place of the "none" picture.
    void showUnloaded(const QString &message);
    // Drops the loading box this page claimed; another page's stays.
    void dismissOwnOverlay();

    SelectItemBtn *m_gradeItemBtn = nullptr;
    SelectItemBtn *m_solveTypeItemB = nullptr;
    SelectItemBtn *m_subjectTypeItemB = nullptr;
    CloseButton *m_refreshB = nullptr;
    // Which student and filters the rows listed are of; none while no
    // answer has filled them.
    std::optional<QString> m_listedKey;
    // Whether the grades and courses of the student shown have come.
    bool m_filtersLoaded = false;
};
