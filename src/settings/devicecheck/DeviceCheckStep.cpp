/*
 * Builds the page and controls the check's steps have in common, placed by fixed coordinates on
 * the kWidth by kHeight page. Each control is made as a child of the given parent, which deletes
 * it.
 */
#include "settings/devicecheck/DeviceCheckStep.h"

namespace DeviceCheckStep {

void setUpPage(QWidget *page)
{
    page->resize(kWidth, kHeight);
    // Without this a child widget would not paint the palette's Window colour set below.
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
}

TextLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new TextLabel(parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setTextColor(Qt::black);
    label->setText(text);
    return label;
}

TextLabel *deviceNameLine(QWidget *parent, const QString &text)
{
    TextLabel *label = caption(parent, text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("border: 0.5px solid lightgray; border-radius: 3px; color: black;"));
    label->setGeometry(100, 10, kWidth - 100 - 30, 20);
    return label;
}

MouseEnterBtn *yesButton(QWidget *parent, const QString &title, int buttonWidth)
{
    auto *button = new MouseEnterBtn(title, parent);
    button->setGeometry(100, kHeight - 30 - 30, buttonWidth, 30);
    return button;
}

MouseEnterBtn *noButton(QWidget *parent, const QString &title, int buttonWidth)
{
    auto *button = new MouseEnterBtn(title, parent);
    // Mirrors the yes button: at width 100 it spans x 300 to 400, at y 360.
    button->setGeometry(kWidth - 100 - buttonWidth, kHeight - 30 - 30, buttonWidth, 30);
    return button;
}

} // namespace DeviceCheckStep
