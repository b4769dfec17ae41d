#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class ReadRetry;
class QWidget;
class StudentTreeView;
class TeacherOrgAdapter;

// The colleague search of a contacts page: the name in the search field is
// asked for a moment after the typing stops, only the latest search's
// results land, and they show in an outline of their own over the tree; an
// empty field hides the outline and drops a search still out. A failed search
// is told and asked again while the page shows.
//
// Main thread.
class ColleagueSearch : public QObject
{
public:
    // `checkable`: the colleagues found carry a check box.
    ColleagueSearch(QWidget *page, QLineEdit *field, StudentTreeView *results,
        TeacherOrgAdapter *adapter, int delayMs, bool checkable);

    // The field's text changed.
    void textChanged();

private:
    // Asks for the name in the field now (`quiet`: again after a failure,
    // without the searching notice).
    void searchingTeachers(bool quiet = false);

    QWidget *m_page;
    QLineEdit *m_field;
    StudentTreeView *m_results;
    TeacherOrgAdapter *m_adapter;
    int m_delayMs;
    bool m_checkable;
    // The name typed last: the field may show another list's search by the
    // time it is asked for.
    QString m_text;
    quint64 m_generation = 0;
    bool m_noticeUp = false; // "搜索中..." is up for a search out
    ReadRetry *m_retry;
};
