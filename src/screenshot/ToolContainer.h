#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class ImageButton;

// The overlay's tool bar: cancel (tag 0) and confirm (tag 1), 83 x 26.
class ToolContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ToolContainer(QWidget *parent = nullptr);

    std::function<void(int)> toolClick;
    ImageButton *cancelButton = nullptr;
    ImageButton *okButton = nullptr;
    QList<ImageButton *> tools;

    void onToolClick(ImageButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A press between the buttons stays here, away from the overlay.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
