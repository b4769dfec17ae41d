#pragma once

#include <QWidget>

// A light-grey box.
class CustomBox : public QWidget
{
    Q_OBJECT
public:
    explicit CustomBox(QWidget *parent = nullptr);
};
