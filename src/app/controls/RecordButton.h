#pragma once

#include "app/controls/CloseButton.h"

#include <QMenu>
#include <functional>

// A CloseButton that asks its delegate for a menu on a right click.
class RecordButton : public CloseButton
{
    Q_OBJECT
public:
    explicit RecordButton(QWidget *parent = nullptr);
    // Answers the menu to show, or null for none.
    std::function<QMenu *(RecordButton &)> recordButtonRightMouseAction;
    // The menu a right click would open.
    QMenu *menuForRightClick();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
