#pragma once

#include <QPixmap>
#include <QString>

class QAbstractButton;

// The device panels' small pictures by name ("checkBtn",
// "classModeBtn_Selected", "microphoneTipLogo", …): the resource image when
// the application has one, otherwise a drawing of our own.
//
// Main thread.
namespace DevicePanelArt {
QPixmap pixmap(const QString &name, int size = 16);
// Shows the named picture on a button and keeps the name in its "imageName"
// property (empty: no picture).
void setImage(QAbstractButton *button, const QString &name);
QString imageName(const QAbstractButton *button);
} // namespace DevicePanelArt
