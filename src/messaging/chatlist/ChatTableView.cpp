#include "messaging/chatlist/ChatTableView.h"

#include "app/controls/ResposeMenuTable.h"

#include <QVBoxLayout>

ChatTableView::ChatTableView(QWidget *parent)
    : BaseView(parent)
    , m_tableView(new ResposeMenuTable(this))
{
}

void ChatTableView::setupUI()
{
    m_tableView->setParent(this);
}

void ChatTableView::setupConstraints()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
}
