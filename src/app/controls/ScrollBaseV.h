#pragma once

#include <QWidget>

// The origin at the top left, as the scroll areas of the canvases use it.
class ScrollBaseV : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollBaseV(QWidget *parent = nullptr);
    bool isFlipped() const { return true; }
};
