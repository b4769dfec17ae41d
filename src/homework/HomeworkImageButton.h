#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

// The bars' borderless picture buttons: the picture scaled proportionally
// down, its alternate shown while the button is held down.
//
// Main thread.
class HomeworkImageButton : public QPushButton
{
    Q_OBJECT
public:
    // Pictures by resource name (":/images/<name>.png"); a 20 x 20 button.
    HomeworkImageButton(const QString &image, const QString &alternateImage, const QString &toolTip,
        QWidget *parent = nullptr);

    QString imageName() const { return m_imageName; }
    QString alternateImageName() const { return m_alternateName; }
    // What the button draws now.
    QString shownImageName() const { return isDown() ? m_alternateName : m_imageName; }

    static QPixmap named(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    QString m_alternateName;
    QPixmap m_image;
    QPixmap m_alternate;
};
