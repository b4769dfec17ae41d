#pragma once

#include <QWidget>
#include <functional>

class MABSlider;

// The pen-weight row of the palette: a small dot, a slider from 0 to 1 and a
// large dot. Made with the stored "penWeight", which it also puts in
// Global::weight; reports every move through sliderValueCallBack.
//
// Main thread.
class FontSlider : public QWidget
{
    Q_OBJECT
public:
    explicit FontSlider(const QRect &frame, QWidget *parent = nullptr);

    std::function<void(float)> sliderValueCallBack;
    MABSlider *slider() const { return m_slider; }
    QRect smallDot() const { return m_smallDot; }
    QRect largeDot() const { return m_largeDot; }

    void sliderAction();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MABSlider *m_slider;
    QRect m_smallDot;
    QRect m_largeDot;
};
