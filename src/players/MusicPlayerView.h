#pragma once

#include <QLabel>
#include <QWidget>

// The face of an audio player drawn as a record player: the disc, the
// default picture in its middle clipped to a circle, the tone arm above.
// It only shows; nothing plays or turns.
class MusicPlayerView : public QWidget
{
    Q_OBJECT
public:
    explicit MusicPlayerView(QWidget *parent = nullptr);

    QLabel *needleView() const { return m_needle; }
    QLabel *diskView() const { return m_disk; }
    QLabel *centerImgView() const { return m_center; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupViews();
    void layoutViews();

    QLabel *m_needle = nullptr;
    QLabel *m_disk = nullptr;
    QLabel *m_center = nullptr;
};
