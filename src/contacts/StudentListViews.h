#pragma once

#include "app/controls/BaseView.h"

#include <QListView>
#include <QTreeView>
#include <functional>
#include <optional>

class QPushButton;
class ReadRetry;
class ScheduleNullCellView;

// What the contacts' lists do with a click, in place of the view's own
// selection rules: `press` gets the row and the point inside it and answers
// true when it took the click (a check box); otherwise the row is selected
// and `select` told.
struct ContactListHits
{
    std::function<bool(const QModelIndex &, const QPoint &inRow)> press;
    std::function<void(const QModelIndex &)> select;
};

// A one-column list whose rows are painted by a delegate.
class ContactListView : public QListView
{
    Q_OBJECT
public:
    explicit ContactListView(QWidget *parent = nullptr);
    ContactListHits hits;
    // Selects the row without going through `select`.
    void selectRow(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A one-column outline whose rows are painted by a delegate; the disclosure
// arrows keep the outline's own handling.
class ContactTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ContactTreeView(QWidget *parent = nullptr);
    ContactListHits hits;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A list's box that can say in place of its rows why it has none: a read
// that failed stays told there (as the error book's list does), so an empty
// area never passes for a teacher without students, classes or colleagues.
class ContactListBox : public BaseView
{
    Q_OBJECT
public:
    // Why the list is empty, over its rows until the next clearFailure();
    // with `retry`, a 重试 under it asks again.
    void showFailure(const QString &text, std::function<void()> retry = {});
    void clearFailure();
    // The list's read failed: `notice` is told over the page by `retry`,
    // which asks again while the page shows; when `nothingListed`, `inPlace`
    // stays in the rows' place with a 重试 that runs `askNow`.
    void readFailed(ReadRetry *retry, const QString &notice, const QString &inPlace,
        bool nothingListed, std::function<void()> askNow);
    // The line shown in place of the rows, when one is.
    std::optional<QString> failure() const;

protected:
    using BaseView::BaseView;
    void placeFailure();

private:
    ScheduleNullCellView *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    std::function<void()> m_retryAction;
};

// A list or outline filling its box, which scrolls itself.
template<class View> class ContactScrollBox : public ContactListBox
{
public:
    View *tableView() const { return m_tableView; }
    View *scrollViewTableView() const { return m_tableView; }

protected:
    explicit ContactScrollBox(QWidget *parent)
        : ContactListBox(parent)
        , m_tableView(new View)
    {
        build();
    }

    void setupUI() override
    {
        m_tableView->setParent(this);
        m_tableView->setGeometry(rect());
        m_tableView->show();
    }

    void resizeEvent(QResizeEvent *) override
    {
        m_tableView->setGeometry(rect());
        placeFailure();
    }

private:
    View *m_tableView;
};

// The scrolling student list of the contacts (and the class members).
class StudentTableView : public ContactScrollBox<ContactListView>
{
    Q_OBJECT
public:
    explicit StudentTableView(QWidget *parent = nullptr);
};

// The scrolling organisation tree.
class StudentTreeView : public ContactScrollBox<ContactTreeView>
{
    Q_OBJECT
public:
    explicit StudentTreeView(QWidget *parent = nullptr);
};
