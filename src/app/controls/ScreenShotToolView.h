#pragma once

#include <QWidget>

class QPushButton;

// The owner's side of the screenshot and file pop-up.
class ScreenShotDelegate
{
public:
    virtual ~ScreenShotDelegate() = default;
    // hideOwnWindows: the program's windows leave the screen for the capture.
    virtual void takeScreenshot(bool hideOwnWindows) = 0;
    virtual void chooseFile(bool isLocal) = 0;
};

// The small dark pop-up over a screenshot or file button: two choices, a
// green dot at the last one. A choice is remembered ("screenshotArea",
// "localOrCloudFile" and the matching Global flag) and starts at once.
// Leaving the pop-up hides it.
//
// Main thread.
class ScreenShotToolView : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenShotToolView(const QRect &frame, QWidget *parent = nullptr);

    bool isEntered = false;
    bool isScreenShot = true; // false: the file choices
    ScreenShotDelegate *delegate = nullptr; // not owned

    // Builds the rows for the mode and places the dot at the stored choice.
    void setupOptions();
    void shotWholeAction();
    void shotDesktopAction();
    QPushButton *upperRow() const { return m_upper; }
    QPushButton *lowerRow() const { return m_lower; }
    QRect dotFrame() const;
    void setColors(const QColor &background, const QColor &border);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose(bool upper);
    // Frames are given bottom-up, as the pop-up's rows are laid out.
    QRect flipped(const QRect &bottomUp) const;

    QPushButton *m_upper = nullptr;
    QPushButton *m_lower = nullptr;
    QWidget *m_dot = nullptr;
    QColor m_background {27, 33, 41};
    QColor m_border {Qt::lightGray};
};
