#pragma once

#include <QPushButton>

// The orange speech bubble under the header's record button that says what
// the class recording is doing, its pointer above it; a click hides it.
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
