#pragma once

#include <QPushButton>

// A round button: corner radius half its width.
class IconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit IconButton(QWidget *parent = nullptr);
    double cornerRadius() const { return width() / 2.0; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
