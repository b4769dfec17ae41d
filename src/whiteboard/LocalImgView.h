#pragma once

#include "whiteboard/CanvasItem.h"

#include <QImage>
#include <memory>

// A picture on a canvas: its frame in percent and the image loaded from its
// address, a placeholder until (and unless) the image arrives. It is painted
// in the canvas's one stack, so strokes drawn later lie over it.
//
// Main thread.
class LocalImgView : public CanvasItem
{
public:
    LocalImgView();

    QString lid;
    QString remoteUrl;
    QString fielUrl; // the local file it was made from; empty for others
    // fielUrl is a copy of our own, made to be uploaded: gone once it was.
    bool ownFile = false;
    QRectF frame; // percent
    double wHRatio = 1;
    QImage image; // null: the placeholder shows
    // Until its upload answers: what loads back from what went up, when not
    // image (a JPEG, fewer pixels).
    QImage uploaded;
    bool selected = false; // shows the dashed frame and the corner handles
    // A picture pasted from the clipboard has no address until its upload
    // answers: a paste of it meanwhile can only tell the teacher why not.
    enum class Upload { none, pending, failed };
    Upload upload = Upload::none;
    // On the canvas when a repaint cleared it: only such a picture goes back
    // when its upload answers, never one the teacher deleted or undid.
    bool clearedByRepaint = false;

    // A detached copy: same picture, id and address, not selected.
    std::unique_ptr<LocalImgView> copy() const;

    // The handles are 10 points square, inside the corners.
    static constexpr double kHandlePoints = 10;
    // The reload button, always shown: 15 points square on the top edge,
    // 20 points in from the right, clear of the top right handle.
    static QRectF reloadButtonRect(const QRectF &shown);
    quint64 loadTicket = 0; // the latest fetch of its image; older ones are stale

    QRectF bounds() const override { return frame; }
    double marginPoints() const override { return 1; }
    void paint(QPainter &painter, double scale) const override;

private:
    void paintSelection(QPainter &painter, const QRectF &target) const;
    void paintReloadButton(QPainter &painter, const QRectF &target) const;
};
