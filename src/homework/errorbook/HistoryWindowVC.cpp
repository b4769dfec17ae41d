/*
 * Shows a page in a small window of fixed size that remembers its place. The controller makes the
 * window on first use and becomes its child, so closing the window deletes the page and the
 * controller with it. Set `relateContentVC`, call attachRelateContent(), then showWindow(), which
 * closes the other windows of this kind.
 */
#include "homework/errorbook/HistoryWindowVC.h"

#include "core/Preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr QSize kSize(540, 600);

// The window's place, kept under its autosave name.
const QString &frameKey()
{
    return HistoryWindow::identifier();
}
} // namespace

const QString &HistoryWindow::identifier()
{
    static const QString name = QStringLiteral("history");
    return name;
}

HistoryWindow::HistoryWindow(const QRect &contentRect)
    : QWidget(nullptr,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
            | Qt::CustomizeWindowHint)
{
    setObjectName(identifier());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(1);
    setFixedSize(kSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPoint origin = contentRect.topLeft();
    // The place the teacher left the window last.
    const QVariant saved = Preferences::shared().value(frameKey());
    // A stored (0, 0) counts as no stored place, and the origin from `contentRect` stands.
    if (saved.canConvert<QPoint>() && !saved.toPoint().isNull())
        origin = saved.toPoint();
    move(origin);
}

void HistoryWindow::saveFrame()
{
    // A place is stored only while the window is on screen, so positioning a hidden window does
    // not overwrite the teacher's choice.
    if (isVisible())
        Preferences::shared().setValue(pos(), frameKey());
}

void HistoryWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QWidget::closeEvent(event);
}

HistoryWindowVC::HistoryWindowVC() = default;

HistoryWindow *HistoryWindowVC::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void HistoryWindowVC::loadWindow()
{
    // The main screen less 50 points at the sides and 120 at top and bottom;
    // the fixed size wins over the rest.
    QRect frame(QPoint(0, 0), kSize);
    // Only the top left corner matters in the end: a screen area starting at (0, 0) puts the
    // window at (50, 120).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame = screen->availableGeometry().adjusted(50, 120, -50, -120);
    m_window = new HistoryWindow(frame);
    // The controller goes with its window.
    setParent(m_window);
}

void HistoryWindowVC::attachRelateContent()
{
    HistoryWindow *w = window();
    QLayout *layout = w->layout();
    // takeAt() hands over the item, which must be deleted here, but not its widget. The page about
    // to be added again is spared; another one goes once control is back in the event loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget(); old && old != relateContentVC)
            old->deleteLater();
        delete item;
    }
    if (!relateContentVC)
        return;
    relateContentVC->setParent(w);
    layout->addWidget(relateContentVC);
}

void HistoryWindowVC::showWindow(QObject *)
{
    HistoryWindow *own = window();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *other = qobject_cast<HistoryWindow *>(top); other && other != own)
            other->close();
    }
    own->show();
    own->raise();
    own->activateWindow();
}
