/*
 * Provides the frameless top-level window of the classroom, with its own close and minimise
 * buttons. Construction places it at the given rectangle, and configure() then prefers the saved
 * frame and applies the size limits of the screen. Moves and screen changes both lead to
 * screenChanged(), which acts only when the screen differs from the one in m_limitsScreen. Closing
 * asks the delegate first and saves the frame for the next window.
 */
#include "panels/LiveRoomWindow.h"

#include "app/shell/ClassroomScreen.h"
#include "app/shell/WindowRegistry.h"
#include "core/Preferences.h"
#include "panels/LayerStack.h"
#include "panels/model/PanelGeometry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

QPushButton *controlButton(const QString &tip, const QColor &colour, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedSize(12, 12);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 6px; background: %1; }")
            .arg(colour.name()));
    return b;
}

} // namespace

LiveRoomWindow::LiveRoomWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_controls(new QWidget(this))
    , m_closeButton(controlButton(QStringLiteral("关闭"), QColor(0xFF, 0x5F, 0x57), m_controls))
    , m_miniButton(controlButton(QStringLiteral("最小化"), QColor(0xFE, 0xBC, 0x2E), m_controls))
{
    setGeometry(contentRect);
    auto *row = new QHBoxLayout(m_controls);
    // The 12 pixel buttons with 9 above and below fill the 30 pixel height of the controls
    // exactly.
    row->setContentsMargins(12, 9, 0, 9);
    row->setSpacing(8);
    row->addWidget(m_closeButton);
    row->addWidget(m_miniButton);
    row->addStretch();
    m_controls->setGeometry(0, 0, 80, 30);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_miniButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    configure();
    LayerStack::install(this);
    LayerStack::setLayer(m_controls, LayerStack::kDialogLayer);
    WindowRegistry::shared().add(this, WindowKind::LiveRoom);
}

void LiveRoomWindow::configure()
{
    // An accepted close deletes the window, so it must live on the heap and pointers to it end
    // there.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("LiveRoomWindow"));
    setObjectName(QStringLiteral("LiveRoom"));
    // A place kept on a screen no longer there is not taken.
    const QRect saved = Preferences::shared().value(ClassroomScreen::kFrameKey).toRect();
    if (ClassroomScreen::holding(saved))
        setGeometry(saved);
    applyScreenLimits();
}

QScreen *LiveRoomWindow::screenOfWindow() const
{
    return ClassroomScreen::of(this);
}

void LiveRoomWindow::applyScreenLimits()
{
    QScreen *screen = screenOfWindow();
    const std::optional<double> width
        = screen ? std::optional<double>(screen->geometry().width()) : std::nullopt;
    const std::optional<QSizeF> visible
        = screen ? std::optional<QSizeF>(QSizeF(screen->availableGeometry().size())) : std::nullopt;
    const auto limits = PanelGeometry::liveRoomWindowLimits(width, visible);
    // The old limits could forbid the new ones' sizes in between.
    setMinimumSize(0, 0);
    setMaximumSize(limits.maximum.toSize());
    setMinimumSize(limits.minimum.toSize());
    // Stored before the early return and before move(), whose moveEvent() would otherwise see a
    // changed screen and come back here.
    m_limitsScreen = screen;
    if (!screen || isMinimized() || isMaximized() || isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = geometry();
    // With an area from 0 to 1919 and a 1200 wide frame, the left edge may reach 720, so 900
    // becomes 720. The inner max keeps the upper bound from falling below the lower one, and a
    // frame wider than the area starts at its left edge.
    frame.moveLeft(std::clamp(
        frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(
        frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (frame.topLeft() != geometry().topLeft())
        move(frame.topLeft());
}

void LiveRoomWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native handle exists once the window is shown, and the unique connection keeps repeated
    // shows from adding more.
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &LiveRoomWindow::screenChanged,
            Qt::UniqueConnection);
}

void LiveRoomWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        screenChanged();
}

void LiveRoomWindow::screenChanged()
{
    QScreen *now = screenOfWindow();
    if (!now || now == m_limitsScreen)
        return;
    // A delegate takes over the whole reaction: until applyScreenLimits() is called,
    // m_limitsScreen keeps the old screen and each further move reports again.
    if (delegate)
        delegate->windowDidChangeScreen();
    else
        applyScreenLimits();
}

void LiveRoomWindow::setContentView(QWidget *content)
{
    m_content.set(content);
    if (content)
        LayerStack::restack(this);
}

void LiveRoomWindow::startHeaderDrag()
{
    // A frameless window has no title bar to drag, so the platform is asked to move it.
    if (QWindow *handle = windowHandle())
        handle->startSystemMove();
}

void LiveRoomWindow::closeEvent(QCloseEvent *event)
{
    if (delegate && !delegate->windowShouldClose()) {
        event->ignore();
        return;
    }
    // Saved only after the delegate has agreed to close; configure() reads the same key.
    Preferences::shared().setValue(geometry(), ClassroomScreen::kFrameKey);
    if (delegate)
        delegate->windowWillClose();
    event->accept();
}

void LiveRoomWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
}

AllWindowManager &AllWindowManager::shared()
{
    static AllWindowManager instance;
    return instance;
}
