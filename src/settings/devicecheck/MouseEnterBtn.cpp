/*
 * Swaps a push button's whole style sheet as the mouse enters and leaves. Both event handlers call
 * the base class, record the state in m_hovered and let applyLook() rebuild the sheet from it.
 */
#include "settings/devicecheck/MouseEnterBtn.h"

#include <QEnterEvent>

MouseEnterBtn::MouseEnterBtn(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    applyLook();
}

MouseEnterBtn::MouseEnterBtn(const QString &title, QWidget *parent)
    : MouseEnterBtn(parent)
{
    setText(title);
}

void MouseEnterBtn::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    applyLook();
}

void MouseEnterBtn::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    applyLook();
}

void MouseEnterBtn::applyLook()
{
    // The places are background, text and border. The disabled rule has none, so a disabled button
    // stays white and grey even under the mouse.
    static const QString look = QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 5px; }"
        "QPushButton:disabled { color: #C0C2CC; border-color: #C0C2CC; background: white; }");
    setStyleSheet(m_hovered
            ? look.arg(QStringLiteral("#F85415"), QStringLiteral("white"), QStringLiteral("white"))
            : look.arg(
                QStringLiteral("white"), QStringLiteral("#F85415"), QStringLiteral("#F85415")));
}
