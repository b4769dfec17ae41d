#pragma once

#include "media/BaseWindowView.h"

#include <QList>
#include <QPointer>

// The frame of a classroom web page window (the import page): a floating
// window whose chosen views always cover it whole.
//
// Main thread.
class WebContentBaseView : public BaseWindowView
{
    Q_OBJECT
public:
    explicit WebContentBaseView(QWidget *parent = nullptr);

    // view follows the frame's size from now on.
    void fill(QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPointer<QWidget>> m_filled;
};
