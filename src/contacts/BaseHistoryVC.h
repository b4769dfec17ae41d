#pragma once

#include "app/shell/BaseVC.h"
#include "contacts/model/StudentModel.h"

class AlimentTextF;
class CloseButton;
class ReadRetry;
class ScheduleTableView;

// The base of a student's record pages laid over the contacts tab (the class
// history, the error book): the orange title bar with "< 返回" and a centred
// title, the list, the student and the paging state.
//
// Paging: ten records a page; reaching the bottom of the list asks for the
// next page unless the last reply was short ("没有更多数据"). One page
// request is under way at a time; a new student, a filter, a refresh or the
// back button start a new generation and earlier replies are dropped.
//
// Main thread.
class BaseHistoryVC : public BaseVC
{
    Q_OBJECT
public:
    explicit BaseHistoryVC(const StudentModelPtr &infor, QWidget *parent = nullptr);

    int curPage = 1;
    int lastNumber = 10;
    StudentModelPtr infor;

    // The page's views, built once (also before the page is first shown).
    void loadViewIfNeeded();

    ScheduleTableView *tableView();
    QWidget *titleBackV();
    CloseButton *backButton();
    AlimentTextF *titleLabel();

    // Another student: requests for the previous one are dropped.
    void setInfor(const StudentModelPtr &student);
    void backToMain();
    // The page goes with the student it was opened for: hidden, and what is
    // on its way for them is dropped.
    void putAway();
    // The list scrolled: at its bottom, the next page or "没有更多数据".
    void boundsDidChangeNotification();
    // Whether the bottom of the list is in view.
    bool bottomInView() const;
    bool pageRequestUnderWay() const { return m_loading; }

protected:
    // Builds the title bar and the list; a subclass calls this first.
    virtual void viewDidLoad();
    // Asks for page `curPage`.
    virtual void loadNextPage() = 0;
    // The page's failed load: told, and asked again (askAgain()) while the
    // page shows; another student or the way back ends it.
    ReadRetry *readRetry();
    // Asks again what failed, quietly: no overlay, no failure told twice.
    virtual void askAgain() { }

    // A page request starts: page 1 starts a new generation. Returns the
    // request's generation.
    quint64 beginPageRequest();
    // Whether a reply of `generation` still counts; a counted reply ends the
    // request under way and sets `lastNumber` to `count`.
    bool acceptPageReply(quint64 generation, qsizetype count);
    bool acceptPageFailure(quint64 generation);
    // A failed page: accepted as above, and the page is asked for again at
    // the next bottom rather than skipped.
    bool acceptFailedPage(quint64 generation);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    // Drops every reply under way.
    void invalidateRequests();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();

    bool m_loaded = false;
    bool m_loading = false;
    ReadRetry *m_retry = nullptr;
    quint64 m_generation = 0;
    ScheduleTableView *m_tableView = nullptr;
    QWidget *m_titleBackV = nullptr;
    CloseButton *m_backButton = nullptr;
    AlimentTextF *m_titleLabel = nullptr;
};
