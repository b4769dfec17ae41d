#pragma once

#include "app/controls/CloseButton.h"

// Told when the pointer enters or leaves a screenshot or file button, so
// the owner can show the choice pop-up beside it.
class ShotButtonDelegate
{
public:
    virtual ~ShotButtonDelegate() = default;
    virtual void shotButtonHover(bool entered, int tag) = 0;
};

// The input bar's screenshot and file buttons: on hover they tell their
// delegate and show enterImg / exitImg, but keep their own background (the
// base's hover colours are not applied).
//
// Main thread.
class ShotClearBgButton : public CloseButton
{
    Q_OBJECT
public:
    explicit ShotClearBgButton(QWidget *parent = nullptr);

    ShotButtonDelegate *delegate = nullptr; // not owned
    int tag = 0;

    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
