#pragma once

#include <QPushButton>

// An option button of the layout settings: the page sets isSelected and
// swaps the image; the button itself only carries the flag.
class SelectableButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SelectableButton(QWidget *parent = nullptr);
    bool isSelected = false;
};
