#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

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
    // A filled button that looks the same under the mouse: without it the
    // first hover leaves it clear with an orange title.
    void setSteadyLook(const QColor &background, const QColor &title);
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
