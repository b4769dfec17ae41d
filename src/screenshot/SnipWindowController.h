#pragma once

#include "screenshot/SnipView.h"
#include "screenshot/SnipWindow.h"
#include "screenshot/model/SnipGeometry.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>

// Drives one screen's overlay for the length of a capture: its still, the
// hover highlight, the rubber band, moving and resizing by the handles, the
// magnifier and the confirmation. Points are global, in Qt's coordinates.
// Main thread.
class SnipWindowController : public QObject
{
    Q_OBJECT

public:
    explicit SnipWindowController(QObject *parent = nullptr);
    ~SnipWindowController() override;

    void setWindow(SnipWindow *window);
    SnipWindow *window() const { return m_window; }
    SnipView *snipView() const { return m_snipView; }
    QScreen *screen() const { return m_screen; }

    // Takes the still of the screen and shows the overlay over it; false
    // when the screen could not be read.
    bool startCaptureWithScreen(QScreen *screen);
    bool doSnapshot(QScreen *screen);
    void captureAppScreen(const QPointF &m);
    void onNotifyMouseChange(
        SnipWindowController *context, const QPointF &m, bool contextHoldsPointer);
    void redrawView(const QImage &image);
    void motifyWindowMove(const QPointF &m);

    void mouseDown(const QPointF &p, int clickCount);
    void mouseDragged(const QPointF &p);
    void mouseUp(const QPointF &p);
    void mouseMoved(const QPointF &p);

    int dragDirectionFromPoint(const QPointF &p) const;
    QPointF dragPointCenter(int index) const;
    void setupToolClick();
    void onOK();
    static QString hexStringFromColor(const QColor &colour);

    // Hides and drops the overlay; harmless when it is gone already.
    void closeOverlay();
    // Makes this overlay the one that takes the keyboard.
    void takeKeyboard();

    QImage originImage() const { return m_originImage; }
    QImage darkImage() const { return m_darkImage; }
    QRectF captureWindowRect() const { return m_captureWindowRect; }
    QRectF dragWindowRect() const { return m_dragWindowRect; }
    int dragDirection() const { return m_dragDirection; }
    QImage imageRef() const { return m_imageRef; }
    QRectF frame() const { return m_frame; }

private:
    QPointer<SnipWindow> m_window;
    QPointer<SnipView> m_snipView;
    QPointer<QScreen> m_screen;
    QRectF m_frame; // the screen's global frame
    QImage m_originImage;
    QImage m_darkImage;
    QRectF m_captureWindowRect;
    QRectF m_lastRect;
    QRectF m_dragWindowRect;
    QPointF m_startPoint;
    QPointF m_endPoint;
    int m_dragDirection = SnipGeometry::kDragNone;
    QImage m_imageRef;
};
