#pragma once

#include <QPixmap>
#include <QPushButton>

class QLabel;

// A toggle that shows one of two pictures: selectImage while myState is
// true, normalImage while it is false. The button's own icon is never used;
// the picture lives in customImgV, which covers the whole button.
//
// Main thread.
class TwoStatesBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit TwoStatesBtn(QWidget *parent = nullptr);

    QPixmap selectImage;
    QPixmap normalImage;

    // The picture view, made on first use: scaled proportionally down, clear
    // background.
    QLabel *customImgV();

    bool myState() const { return m_myState; }
    // Every assignment, also of the same value, clears the background and
    // shows the picture of the state.
    void setMyState(bool state);

    // The picture customImgV shows now (null when none was set).
    QPixmap shownImage() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showScaled();

    QLabel *m_customImgV = nullptr;
    bool m_myState = false;
    QPixmap m_shown;
};
