#pragma once

#include "app/controls/BaseView.h"

#include <QPointer>
#include <QTimer>

class QAbstractItemModel;
class ResposeMenuTable;
class ChatLoadingHeaderView;

// The owner's side of a chat list: the teacher scrolled to its top.
class ChatTableViewProtocol
{
public:
    virtual ~ChatTableViewProtocol() = default;
    virtual void chatTableViewDidScrollToTop() = 0;
};

// A scrolling list: its table fills it. The conversation list and the chat's
// message list are both drawn in one. A 30-point loading header can cover
// its top, and a stay at the top is reported to the delegate 0.25 s after
// the last scroll or resize that left the list there, unless it has left
// the top meanwhile. Only scroll-bar moves and viewport resizes restart
// that wait: rows added above the top by the owner do not report again by
// themselves, and rows put in anew end it.
//
// Main thread.
class ChatTableView : public BaseView
{
    Q_OBJECT
public:
    explicit ChatTableView(QWidget *parent = nullptr);
    ResposeMenuTable *tableView() const { return m_tableView; }

    ChatTableViewProtocol *delegate = nullptr; // not owned
    ChatLoadingHeaderView *headerRefreshView();
    // The restartable wait before the report (tests shorten it).
    QTimer &scrollToTopTimer() { return m_scrollToTopTimer; }
    void scrollToTopCallBack();

protected:
    void setupUI() override;
    void setupConstraints() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool atTop() const;
    void boundsDidChange();
    void watchRowsReloaded();

    ResposeMenuTable *m_tableView;
    ChatLoadingHeaderView *m_header = nullptr;
    QTimer m_scrollToTopTimer;
    QPointer<QAbstractItemModel> m_watchedModel;
};
