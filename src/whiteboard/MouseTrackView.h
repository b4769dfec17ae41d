#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QLabel>
#include <QWidget>
#include <optional>

// Another participant's pointer on a canvas: a grey name bar over the top
// with a small cursor picture in the lower left corner, hidden once its user
// has sent nothing for the duration the last message announced.
//
// Main thread.
class MouseTrackView : public QWidget
{
    Q_OBJECT
public:
    MouseTrackView(
        const QRect &frame, const ProtoMsg::CanvasMouseTrack &track, QWidget *parent = nullptr);

    ProtoMsg::MouseGraphicEventType event = ProtoMsg::MOUSE_GRAPHIC_NONE;
    QString cid = QStringLiteral("5000");
    std::optional<qint32> duration; // milliseconds

    // Shows the marker and restarts its hiding.
    void showTrack(const ProtoMsg::CanvasMouseTrack &track);
    void hideNameLabel();
    // The laser picture for the cursor event, none for the others.
    void setEvent(ProtoMsg::MouseGraphicEventType type);

    QLabel *nameL() const { return m_nameL; }
    QLabel *cursorLogo() const { return m_cursorLogo; }

    // Longest wait honoured: a day.
    static constexpr qint64 kMaxDurationMs = 24LL * 3600 * 1000;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_nameBgV;
    QLabel *m_nameL;
    QLabel *m_cursorLogo;
};

// Another participant's laser dot (12 x 12 points).
class OldLaserView : public QLabel
{
    Q_OBJECT
public:
    explicit OldLaserView(QWidget *parent = nullptr);
    std::optional<QString> uid;
    std::optional<QString> cid;

    // The laser dot picture, 12 x 12 points.
    static QPixmap lazerImage();
};
