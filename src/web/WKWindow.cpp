/*
 * Provides the floating web window and the controller that builds it, fills it and shows it as the
 * only one. WKWindowVC makes its WKWindow on first need, and attachRelateContent puts
 * relateContentVC into the window's layout. A close runs from closeEvent through windowWillClose,
 * where the content gets its last call and the controller schedules its own deletion, while the
 * window deletes itself. Controllers reach each other's windows through WindowRegistry.
 */
#include "web/WKWindow.h"

#include "app/helpers/WindowTranslucency.h"
#include "app/shell/WindowRegistry.h"
#include "core/Preferences.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kFrameKey = QStringLiteral("NSWindow Frame wkWindow");

// Keeps the content cut to rounded corners at every size.
class RoundedCorners : public QObject
{
public:
    static constexpr const char *kName = "roundedCorners";

    explicit RoundedCorners(QWidget *content)
        : QObject(content)
        , m_content(content)
    {
        // The name lets attachRelateContent see that a content already has its corners and needs
        // no second filter.
        setObjectName(QLatin1String(kName));
        content->installEventFilter(this);
        // Applied once now, since the content may already have its size and get no resize event.
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_content && event->type() == QEvent::Resize)
            apply();
        // False lets the event go on to the content.
        return false;
    }

private:
    void apply() { m_content->setMask(WindowTranslucency::roundedRegion(m_content->rect(), 5)); }
    QWidget *m_content;
};

QRect contentRectForScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 800, 680);
    // An available area of 1440 by 900 gives a window of 1340 by 660.
    return screen->availableGeometry().adjusted(50, 120, -50, -120);
}
} // namespace

WKWindow::WKWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("wkWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(minimumWindowSize());
    const QScreen *screen = QGuiApplication::primaryScreen();
    setMaximumSize(screen ? screen->geometry().size() : QSize(1000, 680));
    setGeometry(contentRect);
    // Only the size is remembered; the position comes from contentRect. The saved size is raised
    // to the minimum, then cut to the maximum, so a width of 3000 on a screen 1920 wide becomes
    // 1920. With nothing saved the size is invalid and contentRect stands.
    const QSize saved = Preferences::shared().value(kFrameKey).toSize();
    if (saved.isValid())
        resize(saved.expandedTo(minimumSize()).boundedTo(maximumSize()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WindowRegistry::shared().add(this, WindowKind::WebWindow);
}

void WKWindow::closeEvent(QCloseEvent *event)
{
    Preferences::shared().setValue(size(), kFrameKey);
    // Emitted while the window and its content still exist, so that listeners can use both.
    emit windowWillClose();
    QWidget::closeEvent(event);
}

WKWindowVC::WKWindowVC() = default;

WKWindowVC::~WKWindowVC()
{
    // A window never shown goes with its controller, its content with it.
    if (m_window && !m_closing)
        delete m_window.data();
}

WKWindow *WKWindowVC::window()
{
    if (!m_window) {
        m_window = new WKWindow(contentRectForScreen());
        connect(m_window, &WKWindow::windowWillClose, this, &WKWindowVC::windowWillClose);
    }
    return m_window;
}

void WKWindowVC::attachRelateContent()
{
    WKWindow *w = window();
    auto *layout = w->layout();
    // Deleting a layout item does not delete its widget, so the old content is deleted separately.
    // relateContentVC itself is spared, for the case that it is attached a second time.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget(); old && old != relateContentVC)
            old->deleteLater();
        delete item;
    }
    if (relateContentVC) {
        layout->addWidget(relateContentVC);
        if (!relateContentVC->findChild<QObject *>(
                QLatin1String(RoundedCorners::kName), Qt::FindDirectChildrenOnly))
            new RoundedCorners(relateContentVC);
    }
}

void WKWindowVC::closeOthers()
{
    for (WKWindow *other : webWindows()) {
        // Before this controller has built its window m_window is null, and every web window is
        // closed.
        if (other != m_window)
            other->close();
    }
}

void WKWindowVC::showAlone()
{
    showWindow();
}

void WKWindowVC::showWindow()
{
    closeOthers();
    WKWindow *w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void WKWindowVC::center()
{
    WKWindow *w = window();
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = w->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->setGeometry(frame);
}

QList<WKWindow *> WKWindowVC::webWindows()
{
    // A new list at each call, so callers can close windows while they loop over it.
    QList<WKWindow *> windows;
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::WebWindow)) {
        if (auto *web = qobject_cast<WKWindow *>(w))
            windows.append(web);
    }
    return windows;
}

void WKWindowVC::windowWillClose()
{
    // A repeated signal ends here, so the content is told once. The flag also keeps the destructor
    // from deleting a window that is already deleting itself.
    if (m_closing)
        return;
    m_closing = true;
    // Content that does not implement WebWindowContent is simply not told.
    if (auto *content = dynamic_cast<WebWindowContent *>(relateContentVC.data()))
        content->webWindowWillClose();
    // The window deletes itself (and the content in it) once closed.
    deleteLater();
}
