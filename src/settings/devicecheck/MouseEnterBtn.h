#pragma once

#include <QPushButton>

// The outlined orange button of the device check: white with an orange title
// and border, orange with a white title and border while the mouse is over
// it.
class MouseEnterBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit MouseEnterBtn(QWidget *parent = nullptr);
    explicit MouseEnterBtn(const QString &title, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyLook();
    bool m_hovered = false;
};
