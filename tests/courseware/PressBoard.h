#pragma once

// A board under a window that counts the presses the window passes on.
#include <QTest>
#include <QWidget>

struct PressBoard : QWidget
{
    PressBoard()
    {
        resize(800, 600);
        show();
    }

    // Shows the window on the board, away from its edges.
    void hold(QWidget *window)
    {
        window->setParent(this);
        window->setGeometry(100, 100, 400, 300);
        window->show();
    }

    void mousePressEvent(QMouseEvent *) override { ++presses; }

    int presses = 0;
};
