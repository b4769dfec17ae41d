#pragma once

#include "app/controls/FillingContent.h"

#include <QMargins>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <functional>

// The share-area window: a frameless, always-on-top frame that the teacher
// moves and resizes over what is to be shared. Its content (the control
// panel) draws the border and the title strip. The window is shaped to the
// border, the title strip and whatever the content asks to keep (the start
// button): inside, the screen itself shows and takes the mouse, on any X
// server, with or without a compositor. Moving by the title strip and
// resizing by the border go through the window manager (X11).
//
// Main thread.
class FullScreenShareWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenShareWindow(const QRect &contentRect = QRect(200, 0, 600, 500));

    static constexpr int kBorder = 5;
    static constexpr int kTitleHeight = 30;
    static constexpr QSize kMinimumSize = QSize(300, 300);
    // Where its frame is kept between shares.
    static inline const QString kFrameKey = QStringLiteral("ShareWindow");

    // The largest size: the main screen's (1200 x 680 without one).
    static QSize maximumFrameSize();

    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content.get(); }

    // What of the content stays part of the window besides the border and
    // the title strip, in window coordinates; asked again by updateShape().
    std::function<QRegion()> contentShape;
    void updateShape();

    // A frame moved and, when it must be, shrunk to lie within area.
    static QRect fitInto(const QRect &frame, const QRect &area);

    // Moves and resizes, from the program or from the window manager.
    std::function<void()> onFrameChanged;

    // Taken in for the capture, by `by` on each side. The frame kept for the
    // next share is the one she left before it: trimmed again at each share,
    // the window would shrink and creep at every share.
    void trim(const QMargins &by);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setupWindow();
    Qt::Edges edgesAt(const QPoint &pos) const;

    FillingContent m_content {this, FillingContent::Previous::Delete};
    QMargins m_trimmed;
    bool m_frameKept = false;
};
