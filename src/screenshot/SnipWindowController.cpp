/*
 * Runs the selection on one screen, from taking the still to handing over the picture. While the
 * shared capture state is hovering, each move picks the window under the pointer; a press, an
 * optional drag and a release then fix the selection, which can be moved or resized until it is
 * confirmed. The state lives in SnipManager and is shared by the controllers, which also tell each
 * other through its mouseLocationChanged signal which screen holds the pointer. Selections are
 * kept in global points and turned into overlay points for drawing and into pixels for the final
 * crop.
 */
#include "screenshot/SnipWindowController.h"

#include "core/Log.h"
#include "screenshot/ScreenPickerView.h"
#include "screenshot/SnipManager.h"
#include "screenshot/SnipSources.h"
#include "screenshot/SnipView.h"
#include "screenshot/SnipWindow.h"
#include "screenshot/ToolContainer.h"
#include "screenshot/model/SnipUtil.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace SnipGeometry;

SnipWindowController::SnipWindowController(QObject *parent)
    : QObject(parent)
{
    connect(SnipManager::sharedInstance(), &SnipManager::mouseLocationChanged, this,
        &SnipWindowController::onNotifyMouseChange);
}

SnipWindowController::~SnipWindowController()
{
    closeOverlay();
}

// The SnipView must already be a child of the window here, since it is looked up just once;
// without it the selection and magnifier are not drawn.
void SnipWindowController::setWindow(SnipWindow *window)
{
    m_window = window;
    m_snipView = window ? window->findChild<SnipView *>() : nullptr;
}

bool SnipWindowController::startCaptureWithScreen(QScreen *screen)
{
    // The still has to be taken before the overlay is shown, or the overlay would be in it.
    if (!doSnapshot(screen) || !m_window)
        return false;
    m_window->setBackgroundImage(m_darkImage);
    m_window->setGeometry(m_frame.toRect());
    m_window->setMouseDelegate(this);
    m_window->show();
    m_window->raise();
    // Highlights what lies under the pointer at once, without waiting for a first mouse event.
    captureAppScreen(QCursor::pos());
    return true;
}

bool SnipWindowController::doSnapshot(QScreen *screen)
{
    m_screen = screen;
    if (!screen)
        return false;
    m_frame = QRectF(screen->geometry());
    SnipStillSource *source = SnipManager::sharedInstance()->stillSource();
    const QImage still = source ? source->screenShot(screen) : QImage();
    if (still.isNull())
        return false;
    m_originImage = still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_originImage.setDevicePixelRatio(still.devicePixelRatio());
    // A deep copy, so that the darkening painted below leaves m_originImage untouched for the
    // highlight, the magnifier and the crop.
    m_darkImage = m_originImage.copy();
    m_darkImage.setDevicePixelRatio(still.devicePixelRatio());
    QPainter p(&m_darkImage);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter works in points because the image carries a pixel ratio: 3840 pixels at ratio 2
    // are filled as 1920. Alpha 84 of 255 darkens by about a third.
    p.fillRect(QRectF(QPointF(0, 0), m_darkImage.deviceIndependentSize()), QColor(0, 0, 0, 84));
    return true;
}

void SnipWindowController::captureAppScreen(const QPointF &m)
{
    if (!m_window)
        return;
    SnipManager *manager = SnipManager::sharedInstance();
    m_captureWindowRect = hoverRect(manager->arrayRect(), m_frame, m);
    const bool holdsPointer = SnipUtil::isPoint(m, m_frame);
    // A null image clears the highlight when the pointer is outside this screen.
    redrawView(holdsPointer ? m_originImage : QImage());
    // This controller receives its own signal too and ignores it by comparing the context with
    // itself.
    emit manager->mouseLocationChanged(this, m, holdsPointer);
    motifyWindowMove(m);
}

void SnipWindowController::onNotifyMouseChange(
    SnipWindowController *context, const QPointF &m, bool contextHoldsPointer)
{
    if (context == this || !m_window)
        return;
    SnipManager *manager = SnipManager::sharedInstance();
    if (!SnipUtil::isPoint(m, m_frame)) {
        // The pointer is on another screen: this one shows no highlight.
        if (manager->captureState() == SnipHovering)
            redrawView(QImage());
        return;
    }
    // When the sender holds the pointer itself, no other screen needs to take over.
    if (contextHoldsPointer || manager->captureState() != SnipHovering || !m_window->isVisible())
        return;
    // The pointer came over to this screen: take the highlight, the
    // magnifier and the keyboard once the current event is done.
    QTimer::singleShot(0, this, [this, m] {
        // The state is checked again because a press or the end of the capture may have come in
        // before the timer fired.
        if (!m_window || SnipManager::sharedInstance()->captureState() != SnipHovering)
            return;
        m_window->raise();
        takeKeyboard();
        captureAppScreen(m);
    });
}

void SnipWindowController::redrawView(const QImage &image)
{
    // A window may reach beyond the screen, so the selection is cut to the part this overlay can
    // show.
    m_captureWindowRect = m_captureWindowRect.intersected(m_frame);
    if (!m_snipView)
        return;
    // Compares whole units only, so a change from 10.2 to 10.9 does not cause a repaint.
    const auto sameInts = [](const QRectF &a, const QRectF &b) {
        return int(a.x()) == int(b.x()) && int(a.y()) == int(b.y())
            && int(a.width()) == int(b.width()) && int(a.height()) == int(b.height());
    };
    // An unchanged rectangle is skipped only while an image is showing; after a clear, the same
    // rectangle has to be drawn again.
    if (!image.isNull() && sameInts(m_lastRect, m_captureWindowRect)
        && !m_snipView->image().isNull())
        return;
    if (image.isNull() && m_snipView->image().isNull())
        return;
    m_snipView->setImage(image);
    // From global to overlay coordinates: on a screen starting at x 1920, a selection at 2000 is
    // drawn at 80.
    m_snipView->setDrawingRect(m_captureWindowRect.translated(-m_frame.topLeft()));
    m_lastRect = m_captureWindowRect;
}

void SnipWindowController::motifyWindowMove(const QPointF &m)
{
    if (!m_snipView || m_originImage.isNull())
        return;
    // Sampled from this screen's own still: a live read would show the
    // overlay itself.
    const QPointF local = m - m_frame.topLeft();
    // Near an edge the sample reaches outside the still; QImage::copy fills that part with
    // transparent pixels, so the size and the centre stay the same.
    m_imageRef = m_originImage.copy(sampleRect(local, m_originImage.devicePixelRatio()));
    m_imageRef.setDevicePixelRatio(1);
    ScreenPickerView *pick = m_snipView->pickView();
    if (!pick || m_imageRef.isNull())
        return;
    pick->move(pickViewOrigin(local, m_frame.size()).toPoint());
    pick->setImageRef(m_imageRef);
    const QColor centre = m_imageRef.pixelColor(m_imageRef.width() / 2, m_imageRef.height() / 2);
    pick->updateColor(hexStringFromColor(centre), m);
}

void SnipWindowController::mouseDown(const QPointF &p, int clickCount)
{
    SnipManager *manager = SnipManager::sharedInstance();
    // The first click of a double click has already fixed the hovered window, so double-clicking a
    // window confirms it directly.
    if (clickCount == 2 && manager->captureState() != SnipHovering) {
        onOK(); // ends the capture: nothing more to do here
        return;
    }
    // m_captureWindowRect keeps the hovered window here, so a click without a drag selects that
    // window.
    if (manager->captureState() == SnipHovering) {
        manager->setCaptureState(SnipPressed);
        m_startPoint = p;
        if (m_snipView)
            m_snipView->setupTool();
        // Has to follow setupTool, because the callback is stored in the tool bar made there.
        setupToolClick();
    } else if (manager->captureState() == SnipFixed) {
        m_startPoint = p;
        m_captureWindowRect = SnipUtil::uniformRect(m_captureWindowRect);
        // The drag works on its own copy of the rectangle, and the handle chosen here stays in
        // force until the next press.
        m_dragWindowRect = m_captureWindowRect;
        m_dragDirection = dragDirectionFromPoint(p);
    }
    if (m_snipView)
        m_snipView->hideToolkit();
}

void SnipWindowController::mouseDragged(const QPointF &p)
{
    SnipManager *manager = SnipManager::sharedInstance();
    const int state = manager->captureState();
    if (state == SnipPressed || state == SnipDragging) {
        manager->setCaptureState(SnipDragging);
        m_endPoint = p;
        // Computed anew from the fixed start point each time, so the band can shrink and cross
        // over the start.
        m_captureWindowRect = rubberBand(m_startPoint, m_endPoint, m_frame);
        motifyWindowMove(p);
        redrawView(m_originImage);
    } else if (state == SnipFixed) {
        if (m_dragDirection == kDragNone)
            return;
        const DragStep step
            = adjustDrag(m_dragWindowRect, m_dragDirection, m_startPoint, p, m_frame);
        // The raw rectangle is carried from step to step, even with a negative size, while the
        // visible selection is derived from it. That lets a handle be pulled past the opposite
        // edge and back.
        m_dragWindowRect = step.dragRect;
        m_endPoint = step.endPoint;
        m_captureWindowRect = selectionFromDrag(m_dragWindowRect);
        // Each step measures from the last counted point, which can differ from the pointer when a
        // move was stopped at the screen's edge.
        m_startPoint = m_endPoint;
        redrawView(m_originImage);
        if (m_snipView)
            m_snipView->showTip(p, m_frame);
    }
}

void SnipWindowController::mouseUp(const QPointF &)
{
    SnipManager *manager = SnipManager::sharedInstance();
    if (manager->captureState() == SnipPressed || manager->captureState() == SnipDragging)
        manager->setCaptureState(SnipFixed);
    if (!m_snipView)
        return;
    m_snipView->showToolkit();
    m_snipView->hideTip();
    m_snipView->update();
}

void SnipWindowController::mouseMoved(const QPointF &p)
{
    if (SnipManager::sharedInstance()->captureState() == SnipHovering)
        captureAppScreen(p);
}

int SnipWindowController::dragDirectionFromPoint(const QPointF &p) const
{
    return SnipGeometry::dragDirectionFromPoint(m_captureWindowRect, p);
}

QPointF SnipWindowController::dragPointCenter(int index) const
{
    return SnipGeometry::dragPointCenter(m_captureWindowRect, index);
}

void SnipWindowController::setupToolClick()
{
    if (!m_snipView || !m_snipView->toolContainer())
        return;
    // The callback is stored in the tool bar and may outlive this controller, so it holds a
    // guarded pointer instead of this.
    QPointer<SnipWindowController> self(this);
    m_snipView->toolContainer()->toolClick = [self](int tag) {
        if (!self)
            return;
        if (tag == 0)
            SnipManager::sharedInstance()->endCapture(QImage());
        else if (tag == 1)
            self->onOK();
    };
}

void SnipWindowController::onOK()
{
    const QRect r = confirmRect(m_captureWindowRect, m_frame);
    const qreal dpr = m_originImage.devicePixelRatio();
    // Points become pixels, rounded outwards and kept inside the still. At ratio 1.5, x 3 and
    // width 5 give 4.5 to 12, so pixels 4 to 12 are copied, a width of 8.
    const QRect pixels = QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr)
                             .toAlignedRect()
                             .intersected(m_originImage.rect());
    QImage picture;
    if (!pixels.isEmpty()) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG has no alpha channel, hence RGB32. The picture is decoded again from the encoded
        // bytes, so the clipboard and endCapture get the JPEG result; if either step fails it
        // stays null.
        if (m_originImage.copy(pixels)
                .convertToFormat(QImage::Format_RGB32)
                .save(&buffer, "JPG", 100))
            picture = QImage::fromData(jpeg, "JPG");
    }
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
    else
        consoleLog(QStringLiteral("screenshot: the selection could not be turned into a picture"));
    SnipManager::sharedInstance()->endCapture(picture);
    closeOverlay();
}

QString SnipWindowController::hexStringFromColor(const QColor &colour)
{
    return SnipGeometry::hexStringFromColor(colour.redF(), colour.greenF(), colour.blueF());
}

void SnipWindowController::closeOverlay()
{
    if (!m_window)
        return;
    SnipWindow *window = m_window;
    // Cleared first, so that a nested or repeated call returns at the top.
    m_window = nullptr;
    if (m_snipView)
        m_snipView->setImage(QImage());
    // Events still on their way to the window no longer reach this controller, which may be in its
    // destructor.
    window->setMouseDelegate(nullptr);
    window->releaseKeyboard();
    window->hide();
    // Possibly inside this window's own mouse handler: free it afterwards.
    window->deleteLater();
}

void SnipWindowController::takeKeyboard()
{
    if (!m_window)
        return;
    m_window->activateWindow();
    // The overlay bypasses the window manager, so activation alone may not bring it key presses
    // such as Escape.
    m_window->grabKeyboard();
}
