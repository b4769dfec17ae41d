#pragma once

#include "app/controls/ClickShield.h"

#include <QLabel>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

// The dark rounded box shared by the transient notice and the loading
// overlay: one process-wide widget that moves into whichever view the caller
// names, centred on that view's size, swallowing clicks on itself only.
//
// The box never dies with its host: when the host is destroyed the box steps
// out of it first, and the shared instances are recreated should a host have
// taken them down anyway.
//
// Main thread.
class HudBox : public ClickShield
{
    Q_OBJECT
public:
    // Padding P of the box layout, displacement of the box from the host's
    // centre, and the room kept above the text for an indicator.
    double pPadding = 10;
    QPointF pOffset;
    QSizeF indicatorSize;

    QWidget *parentView() const { return m_parentView; }
    QSizeF pSize() const { return m_pSize; }
    QLabel *label() const { return m_label; }

    // Hides the box at once and leaves its host.
    void finishHideView();

    // Height of `text` wrapped at `width` with `font`.
    static double heightForString(const QString &text, const QFont &font, double width);
    // The box's frame centred in a rectangle of `rect`'s size (its origin is
    // not added: the box lives in the host's own coordinates).
    QRectF getCenterWithinRect(const QRectF &rect, double scale) const;

protected:
    explicit HudBox(QSizeF indicator);

    // The one box of a kind: made by `make` at first use, and again should a
    // host have taken it down.
    template<typename Box> static Box *sharedBox(Box *(*make)())
    {
        static QPointer<Box> shared;
        if (!shared)
            shared = make();
        return shared;
    }

    // Takes `text` and moves into `view` as its topmost child, unless the box
    // already sits in a view (it stays there, re-targeted at `view`). Without
    // a view (its page already gone) nothing changes and the answer is false.
    bool showIn(const QString &text, QWidget *view);
    // Leaves the host and forgets it.
    void detach();
    // Re-centres the box on the host's current size.
    void recentre();

    // The label layout shared by both boxes. Sets the label's frame (P, y,
    // Wl, H) in box coordinates measured from the lower-left corner and
    // returns H; `labelWidth` receives Wl.
    double layoutLabel(double maxLabelHeight, double *labelWidth);
    void setBoxSize(QSizeF size) { m_pSize = size; }
    // Places a child given a lower-left based frame inside a box of pSize.
    QRect toWidgetRect(const QRectF &bottomLeftFrame) const;
    // Gives the label the frame of the last layout.
    void placeLabel();
    // The box has left its host: hidden by finishHideView, or its host died.
    virtual void onHidden() { }

    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_parentView;

private:
    void attachTo(QWidget *host);
    void hostDestroyed(QObject *host);

    QLabel *m_label = nullptr;
    QSizeF m_pSize;
    QRectF m_labelFrame;
    QPointer<QWidget> m_host; // the view the box currently sits in
};
