#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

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
    // The teacher left the search's view: a search waiting or out ends, with
    // its notice and its re-asks, and its results hide.
    void leave();
    // Back in its view, the field showing what she left there or typed
    // since: the results of its name show again, asked again when they
    // never came.
    void back();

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
    // The name whose colleagues the results show; none for a failure.
    std::optional<QString> m_shownFor;
    quint64 m_generation = 0;
    bool m_noticeUp = false; // "搜索中..." is up for a search out
    ReadRetry *m_retry;
};
