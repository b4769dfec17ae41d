#pragma once

#include "app/controls/BaseView.h"

class ResposeMenuTable;

// A scrolling list: its table fills it. The conversation list and the chat's
// message list are both drawn in one.
class ChatTableView : public BaseView
{
    Q_OBJECT
public:
    explicit ChatTableView(QWidget *parent = nullptr);
    ResposeMenuTable *tableView() const { return m_tableView; }

protected:
    void setupUI() override;
    void setupConstraints() override;

private:
    ResposeMenuTable *m_tableView;
};
