/*
 * Builds a CloseButton with its title, font, colours and outline set; the parent owns it, and the
 * caller places it and connects its click.
 */
#include "courseware/RefreshButton.h"

#include "app/controls/CloseButton.h"

CloseButton *makeRefreshButton(QWidget *parent)
{
    auto *button = new CloseButton(parent);
    button->setText(QStringLiteral("刷新"));
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    // The alpha comes to 76, as 76.5 is truncated.
    button->enterColor = QColor(211, 211, 211, int(255 * 0.3));
    button->enterTitleColor = Qt::white;
    button->exitTitleColor = Qt::white;
    button->setCornerRadius(3);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #F85415; "
                                         "border-radius: 3px; color: white; }"));
    setTitleColor(button, Qt::white);
    return button;
}
