#pragma once

#include "media/BaseWindowViewType.h"

#include <QString>
#include <QWidget>

// The base of every floating classroom window: its identity (the window id,
// equal to its content's canvas id) and its kind. Children are laid out with
// y growing downwards, as every classroom view is.
class BaseWindowView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWindowView(QWidget *parent = nullptr);

    bool isMoving = false; // between mouse-down and mouse-up on a camera tile
    QString wid;
    BaseWindowViewType winType = BaseWindowViewType::general;
};
