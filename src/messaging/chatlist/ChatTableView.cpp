#include "messaging/chatlist/ChatTableView.h"

#include "app/controls/ResposeMenuTable.h"
#include "messaging/chatlist/ChatLoadingHeaderView.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

ChatTableView::ChatTableView(QWidget *parent)
    : BaseView(parent)
    , m_tableView(new ResposeMenuTable(this))
{
    m_scrollToTopTimer.setSingleShot(true);
    m_scrollToTopTimer.setInterval(250);
    connect(&m_scrollToTopTimer, &QTimer::timeout, this, &ChatTableView::scrollToTopCallBack);
}

void ChatTableView::setupUI()
{
    m_tableView->setParent(this);
    // A thin flat scroller, like the overlay scrollers the list was made
    // for: the style's full-height gradient groove was repainted with
    // every page put in at the top, at a good part of the frame's cost.
    m_tableView->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 136, 110);"
        " border-radius: 3px; margin: 1px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &ChatTableView::boundsDidChange);
    m_tableView->viewport()->installEventFilter(this);
}

void ChatTableView::setupConstraints()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
}

ChatLoadingHeaderView *ChatTableView::headerRefreshView()
{
    if (!m_header) {
        m_header = new ChatLoadingHeaderView(this);
        m_header->setGeometry(0, 0, width(), 30);
        m_header->hide();
        m_header->raise();
    }
    return m_header;
}

void ChatTableView::resizeEvent(QResizeEvent *event)
{
    BaseView::resizeEvent(event);
    if (m_header)
        m_header->setGeometry(0, 0, width(), 30);
}

bool ChatTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        boundsDidChange();
    return BaseView::eventFilter(watched, event);
}

bool ChatTableView::atTop() const
{
    return m_tableView->verticalScrollBar()->value() <= m_tableView->verticalScrollBar()->minimum();
}

void ChatTableView::boundsDidChange()
{
    // A list that left its top (a page shown at its newest message, the
    // teacher scrolling down) no longer stays there: nothing is reported.
    if (!atTop()) {
        m_scrollToTopTimer.stop();
        return;
    }
    watchRowsReloaded();
    m_scrollToTopTimer.start();
}

void ChatTableView::watchRowsReloaded()
{
    QAbstractItemModel *model = m_tableView->model();
    if (!model || model == m_watchedModel)
        return;
    if (m_watchedModel)
        disconnect(m_watchedModel, nullptr, this, nullptr);
    m_watchedModel = model;
    // Rows put in anew (a chat opened, its first page) are not what the wait
    // started on: the empty list before a page, another chat at its top.
    // Until they are laid out they sit at the top too, and a wait that ran
    // out then would ask for an older page nobody scrolled to.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_scrollToTopTimer.stop(); });
}

void ChatTableView::scrollToTopCallBack()
{
    // An empty list is at its top without anybody scrolling it (a chat
    // opened on a slow service, a resize): nothing older is wanted.
    const bool empty = !m_tableView->model() || m_tableView->model()->rowCount() == 0;
    if (delegate && atTop() && !empty)
        delegate->chatTableViewDidScrollToTop();
}
