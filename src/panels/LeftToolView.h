#pragma once

#include "core/LeftToolType.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

// One button of the classroom tool bar: a 25 x 25 icon in the middle, its
// selected look while it is the bar's tool. Pen and text buttons report the
// pointer's entering and leaving ("mouseEnteredBtn", "mouseExitedBtn") with
// their tag, for the colour board.
//
// Main thread.
class LeftToolBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit LeftToolBtn(QWidget *parent = nullptr);
    int tag = 0;
    QString normalImage;
    QString selectImage;
    int state() const { return m_state; }
    void setState(int state);
    // Told first of the pointer entering (true) and leaving, with the tag.
    std::function<void(bool entered, int tag)> hoverReport;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_state = 0;
};

// The classroom's tool bar: select, pen (in its current shape), laser, text,
// picture, screenshot, delete, chat, cloud drive, diagnostic lessons (or
// lianmai in study-hub rooms), more tools and roster, 32-point buttons on a 40-point pitch. It
// decides nothing: every click goes to its callbacks (the classroom).
//
// Main thread.
class LeftToolView : public QWidget
{
    Q_OBJECT
public:
    LeftToolView(const QRect &frame, bool hasChat, QWidget *parent = nullptr);

    // The delegate.
    std::function<void(LeftToolType)> handleToolAction;
    std::function<void()> importImageAction;
    std::function<void()> screenShotAction;
    std::function<void()> moreBtnAction;
    std::function<void()> chatBtnAction;
    // The pointer entered (true) or left the screenshot button.
    std::function<void(bool entered)> shotButtonHover;

    bool hasChat = true;
    LeftToolBtn *selectBtn = nullptr;
    LeftToolBtn *selectDrawingBtn = nullptr;
    LeftToolBtn *selectTextBtn = nullptr;
    LeftToolBtn *shotB = nullptr;
    LeftToolBtn *lianmaiB = nullptr;

    // The buttons in the bar, top to bottom.
    QList<LeftToolBtn *> buttons() const { return m_buttons; }
    int buttonCount() const;
    LeftToolBtn *buttonWithTag(int tag) const;

    void selectTool(LeftToolBtn *button);
    // Gives the pen button the shape of Global::chooseGraphBtn (icon and tag).
    void setPenToolImage(LeftToolBtn *button);
    void setLianmaiConnected(bool connected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    LeftToolBtn *addButton(int y, int tag, const QString &image, const QString &tip);
    QList<LeftToolBtn *> m_buttons;
};
