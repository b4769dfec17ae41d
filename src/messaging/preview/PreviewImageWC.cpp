/*
 * Opens a picture in a top-level window of its own, after closing the previews already open.
 * showPicture creates a controller and a content, starts the loading, and lets showWindow create
 * the window, take the content in and centre it. The constructor of each window enters it in a
 * shared list, and closing or destroying it takes it out again; showWindow reads that list to find
 * the others.
 */
#include "messaging/preview/PreviewImageWC.h"

#include "messaging/preview/PreviewImageVC.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QList<PreviewImageWindow *> &openList()
{
    static QList<PreviewImageWindow *> windows;
    return windows;
}

const QString kFrameKey = QStringLiteral("preImageWindow");

} // namespace

PreviewImageWindow::PreviewImageWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kFrameKey);
    setWindowTitle(QString());
    setMinimumSize(600, 400);
    // The limits also clamp the rectangle set next: a content of 1820 x 800 comes out as 1000 x
    // 680.
    setMaximumSize(1000, 680);
    setGeometry(contentRect);
    const QByteArray saved = QSettings().value(kFrameKey).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    openList().append(this);
}

PreviewImageWindow::~PreviewImageWindow()
{
    openList().removeAll(this);
}

// Returns a copy, so a caller can close windows while walking through it, although closeEvent
// changes the list itself.
QList<PreviewImageWindow *> PreviewImageWindow::openWindows()
{
    return openList();
}

void PreviewImageWindow::closeAll()
{
    for (PreviewImageWindow *w : openList())
        w->close();
}

void PreviewImageWindow::closeEvent(QCloseEvent *event)
{
    QSettings().setValue(kFrameKey, saveGeometry());
    // Deletion on close happens later, so the window leaves the list here already; the
    // destructor's removal then finds nothing.
    openList().removeAll(this);
    QWidget::closeEvent(event);
}

PreviewImageWC::PreviewImageWC() = default;

PreviewImageWC::~PreviewImageWC() = default;

QRect PreviewImageWC::initialContentRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 600, 400);
    return screen->availableGeometry().adjusted(50, 120, -50, -120);
}

void PreviewImageWC::showPicture(
    const std::optional<QList<IndexTimImageElem>> &pictures, const IndexTimImageElem &item)
{
    auto *wc = new PreviewImageWC;
    auto *vc = new PreviewImageVC;
    vc->imageElemArr = pictures;
    vc->currentImageItem = item;
    vc->loadCurrentImage();
    wc->relateContentVC = vc;
    wc->showWindow();
    // Ties the controller's life to the window, which deletes itself on close. This has to follow
    // showWindow, since window() is null before it.
    wc->setParent(wc->window());
}

void PreviewImageWC::showWindow()
{
    // One preview at a time.
    for (PreviewImageWindow *other : PreviewImageWindow::openWindows())
        if (other != m_window)
            other->close();
    if (!m_window)
        m_window = new PreviewImageWindow(initialContentRect());
    if (relateContentVC) {
        relateContentVC->setParent(m_window);
        m_window->layout()->addWidget(relateContentVC);
        relateContentVC->show();
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame with its title bar is centred, not just the content, because move() places the
        // frame's corner. This replaces the position restored from the settings.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
