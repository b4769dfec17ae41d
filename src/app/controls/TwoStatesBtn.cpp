/*
 * Shows one of two pictures in a label laid over a button that paints nothing itself; mouse events
 * pass through the label to the button. setMyState copies the chosen picture into m_shown, and
 * showScaled fits it to the label. A resize repeats only the fitting, starting from m_shown again,
 * so repeated resizes do not wear the picture down.
 */
#include "app/controls/TwoStatesBtn.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

TwoStatesBtn::TwoStatesBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    customImgV()->setGeometry(rect());
}

QLabel *TwoStatesBtn::customImgV()
{
    if (!m_customImgV) {
        m_customImgV = new QLabel(this);
        m_customImgV->setAlignment(Qt::AlignCenter);
        m_customImgV->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_customImgV->setAutoFillBackground(false);
        m_customImgV->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    return m_customImgV;
}

void TwoStatesBtn::setMyState(bool state)
{
    m_myState = state;
    setStyleSheet(QString());
    // A picture assigned to selectImage or normalImage later appears only at the next setMyState.
    m_shown = state ? selectImage : normalImage;
    showScaled();
    update();
}

void TwoStatesBtn::showScaled()
{
    QLabel *view = customImgV();
    if (m_shown.isNull()) {
        view->clear();
        return;
    }
    const QSize room = view->size();
    const qreal ratio = devicePixelRatioF();
    const QSizeF own = m_shown.deviceIndependentSize();
    QPixmap picture = m_shown;
    // Down only, never up past the picture's own size.
    if (!room.isEmpty() && (own.width() > room.width() || own.height() > room.height())) {
        // In a 40x40 room at ratio 2, a large square picture becomes 80x80 pixels, shown as 40x40.
        picture = m_shown.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    view->setPixmap(picture);
}

void TwoStatesBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The label's geometry comes first, because showScaled fits the picture to the label's size.
    customImgV()->setGeometry(rect());
    showScaled();
}

void TwoStatesBtn::paintEvent(QPaintEvent *)
{
    // Borderless: the picture view draws everything.
}
