#pragma once

#include <QScrollArea>

// A scroll area only the program moves: the wheel neither scrolls it nor
// reaches an enclosing one.
//
// Main thread.
class NoMouseEventScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit NoMouseEventScrollView(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
};
