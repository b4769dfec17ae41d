#pragma once

#include <QPushButton>

// The tab at the tool bar's leading edge that collapses the bar past the
// board's edge and brings it back. `extended` starts true.
//
// Main thread.
class LeftToolExtendBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit LeftToolExtendBtn(QWidget *parent = nullptr);

    bool extended = true;
    // "leftToolHideImg" while extended, "leftToolShowImg" while collapsed.
    void showImageForState();

protected:
    void paintEvent(QPaintEvent *event) override;
};
