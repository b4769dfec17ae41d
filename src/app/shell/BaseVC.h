#pragma once

#include <QWidget>

// The base of the program's view-controller pages: a white view.
class BaseVC : public QWidget
{
    Q_OBJECT
public:
    explicit BaseVC(QWidget *parent = nullptr);
};
