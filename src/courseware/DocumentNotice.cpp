/*
 * Makes a centred grey label with a fixed 14-pixel font, owned by the parent given; placing and
 * showing it is left to the caller.
 */
#include "courseware/DocumentNotice.h"

#include <QLabel>

QLabel *makeDocumentNotice(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #6E7180; background: transparent;"));
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
