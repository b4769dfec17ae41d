#pragma once

#include "app/controls/CloseButton.h"

#include <QMenu>
#include <QPointer>
#include <functional>

// A CloseButton whose left and right clicks both pop up the delegate's menu.
class MenuCloseButton : public CloseButton
{
    Q_OBJECT
public:
    explicit MenuCloseButton(QWidget *parent = nullptr);
    std::function<QMenu *(MenuCloseButton &)> menuCloseBtnLeftMouseAction;
    // The menu shown last (tests look at it; the menu pops up asynchronously).
    QMenu *lastMenu() const { return m_lastMenu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void popUp(const QPoint &globalPos);
    QPointer<QMenu> m_lastMenu;
};
