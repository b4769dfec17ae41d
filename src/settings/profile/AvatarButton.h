#pragma once

#include <QPixmap>
#include <QPushButton>

// The round avatar of the personal page: the picture fills the button and is
// cut to a circle (the corner radius is half the side).
class AvatarButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AvatarButton(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
