#pragma once

#include <QRectF>
#include <QWidget>

// The audio level meter: a column of separate green bars filled from the
// bottom (vertical), or a green bar from the left cut into segments by
// dividers (horizontal). Owners build it once at its final size, then set
// the level on every volume report; no timer, no smoothing.
class SoundWaveView : public QWidget
{
    Q_OBJECT
public:
    explicit SoundWaveView(QWidget *parent = nullptr);

    bool isVertical = false;

    // Builds the meter from the current size.
    void setupLayers();
    // The engine's volume, 0 to 100.
    void setVolume(double volume);
    // Hides the level (a microphone not in use).
    void setWaveHidden(bool hidden);

    // The level's frame with the origin at the lower left, as the meter lays
    // it out: horizontal (0, 0, width × v, height), vertical (0, 0, width, height × v).
    QRectF waveLayerFrame() const { return m_waveFrame; }
    // Bars (vertical) and dividers (horizontal), origin at the lower left.
    const QList<QRectF> &bars() const { return m_bars; }
    const QList<QRectF> &dividers() const { return m_dividers; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF toWidget(const QRectF &bottomLeft) const;

    bool m_built = false;
    bool m_waveHidden = false;
    QRectF m_waveFrame;
    QList<QRectF> m_bars;
    QList<QRectF> m_dividers;
};
