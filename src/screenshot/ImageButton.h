#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// An image that acts as a button: its action fires on the press, not on the
// release.
class ImageButton : public QWidget
{
    Q_OBJECT

public:
    explicit ImageButton(const QImage &image, QWidget *parent = nullptr);

    // A new button showing image; the alternate image is not used.
    static ImageButton *createButton(const QImage &image, const QImage &alternate);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setAction(std::function<void(ImageButton *)> action) { m_action = std::move(action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    int m_tag = 0;
    std::function<void(ImageButton *)> m_action;
};
