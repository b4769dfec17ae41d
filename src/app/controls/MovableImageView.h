#pragma once

#include <QLabel>

// An image view that moves its window when dragged.
class MovableImageView : public QLabel
{
    Q_OBJECT
public:
    explicit MovableImageView(QWidget *parent = nullptr);
};
