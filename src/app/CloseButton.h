#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

#include <QMenu>

// Colours a button's whole title (emoji included) with its font, or the
// system font of size 14 when it has none.
void setTitleColor(QAbstractButton *button, const QColor &color);

// The general borderless button: background, title colour and image change
// while the mouse is over it. Nothing applies the hover fields until the
// mouse first enters or leaves.
class CloseButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CloseButton(QWidget *parent = nullptr);

    bool isEntered = false;
    QColor enterColor; // background while hovered (accent orange)
    QColor enterTitleColor = Qt::white;
    QColor exitTitleColor; // accent orange
    QColor exitBgColor = Qt::transparent;
    QIcon enterImg;
    QIcon exitImg;

    // The layer background currently drawn behind the button.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(double radius);
    QColor titleColor() const;

    // Shows the image scaled proportionally down into the button.
    void setImage(const QIcon &image);

    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::transparent;
    double m_cornerRadius = 0;
};

// A CloseButton that asks its delegate for a menu on a right click.
class RecordButton : public CloseButton
{
    Q_OBJECT
public:
    explicit RecordButton(QWidget *parent = nullptr);
    // Answers the menu to show, or null for none.
    std::function<QMenu *(RecordButton &)> recordButtonRightMouseAction;
    // The menu a right click would open.
    QMenu *menuForRightClick();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A CloseButton whose left and right clicks both pop up the delegate's menu.
class MenuCloseButton : public CloseButton
{
    Q_OBJECT
public:
    explicit MenuCloseButton(QWidget *parent = nullptr);
    std::function<QMenu *(MenuCloseButton &)> menuCloseBtnLeftMouseAction;
    // The menu shown last (tests look at it; the menu pops up asynchronously).
    QMenu *lastMenu() const { return m_lastMenu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void popUp(const QPoint &globalPos);
    QPointer<QMenu> m_lastMenu;
};

// Side of an ExtraImageButton's extra image.
enum class ExtraImageButImageDirection { left = 0, right = 1, top = 2, bottom = 3 };
std::optional<ExtraImageButImageDirection> extraImageDirectionFromRaw(qint64 raw);

// A CloseButton with a small extra image on one side and a normal and a
// selected image.
class ExtraImageButton : public CloseButton
{
    Q_OBJECT
public:
    explicit ExtraImageButton(QWidget *parent = nullptr);

    ExtraImageButImageDirection imgDirection = ExtraImageButImageDirection::right;
    QIcon extraImage;
    QIcon normalImage;
    QIcon selectImage;
    bool btnSelected = false;
    QColor originTitleTextColor = Qt::black; // the title colour callers restore

    // The extra image's 8 x 8 view, made on first use.
    QLabel *extraImgV();
    // Adds the extra image on its side once, and shows extraImage in it.
    void layoutExtraImage();
    // Shows the image of the selection state (nothing without a selectImage).
    void updateImages();
    bool hasPlacedExtraImage() const { return m_extraImgV && m_extraImgV->parent() == this; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeExtraImage();
    QLabel *m_extraImgV = nullptr;
};

// A round button: corner radius half its width.
class IconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit IconButton(QWidget *parent = nullptr);
    double cornerRadius() const { return width() / 2.0; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A light-grey box.
class CustomBox : public QWidget
{
    Q_OBJECT
public:
    explicit CustomBox(QWidget *parent = nullptr);
};
