#pragma once

#include <QPushButton>

// The speech bubble under the header's record button, its pointer above it,
// that says what the class recording is doing: orange while it starts or
// runs, grey when it failed (a dimmed tip), so a failure never looks like a
// recording. A click hides it.
//
// Main thread.
class LiveRoomRecordingTipView : public QPushButton
{
    Q_OBJECT
public:
    explicit LiveRoomRecordingTipView(QWidget *parent = nullptr);

    static constexpr int kBubbleHeight = 30;
    static constexpr int kPointerHeight = 10;

    void showTip(const QString &title, bool dimmed);
    // As showTip, then hidden 2 s later.
    void showTipBriefly(const QString &title, bool dimmed);
    QColor titleColor() const { return m_titleColor; }

    static void setBriefMsForTesting(int ms);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QColor m_titleColor = Qt::white;
};
