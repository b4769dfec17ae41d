#pragma once

#include <QPushButton>

// A button that also moves its window when dragged; a click still clicks.
class DragableButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DragableButton(QWidget *parent = nullptr);
};
