#include "media/RecordRemindWindow.h"

#include "app/helpers/WindowTranslucency.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

RecordRemindWindow::RecordRemindWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    // Clear around the prompt; on a display that cannot show that, the
    // window is cut to the prompt instead.
    WindowTranslucency::apply(this, [this] { return promptShape(); });
    setGeometry(contentRect);
    setupWindow();
}

QRegion RecordRemindWindow::promptShape() const
{
    QRegion shape;
    QWidget *content = m_content.get();
    if (!content)
        return shape;
    for (QWidget *prompt : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (prompt->isVisibleTo(content))
            shape += WindowTranslucency::roundedRegion(
                QRect(content->mapTo(this, prompt->pos()), prompt->size()), kPromptRadius);
    }
    return shape;
}

void RecordRemindWindow::setupWindow()
{
    setObjectName(QStringLiteral("recordReminderWindow"));
    setFixedSize(kSize);
}

void RecordRemindWindow::setContentView(QWidget *content)
{
    if (QWidget *old = m_content.get()) {
        old->removeEventFilter(this);
        for (QWidget *prompt : old->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            prompt->removeEventFilter(this);
    }
    m_content.set(content);
    if (content) {
        content->installEventFilter(this);
        for (QWidget *prompt : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            prompt->installEventFilter(this);
    }
    WindowTranslucency::reshape(this);
}

void RecordRemindWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
}

bool RecordRemindWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The content fills the window whatever frame it is given: a prompt
    // centred in a larger frame would lie partly outside the window.
    QWidget *content = m_content.get();
    if (watched == content && (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && content->geometry() != rect())
        m_content.fit();
    // A prompt shown, hidden or moved: the window's shape follows it.
    if (content && watched->parent() == content
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
            || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        WindowTranslucency::reshape(this);
    return QWidget::eventFilter(watched, event);
}

void RecordRemindWindow::keyPressEvent(QKeyEvent *event)
{
    // Without a focused button the keys still reach the prompts (once: what
    // the content leaves comes back up here).
    QWidget *content = m_content.get();
    if (!content || m_forwardingKey) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_forwardingKey = true;
    QCoreApplication::sendEvent(content, event);
    m_forwardingKey = false;
}

RecordRemindWC::RecordRemindWC(QObject *parent)
    : QObject(parent)
{
}

RecordRemindWC::~RecordRemindWC()
{
    delete m_window.data();
}

QRect RecordRemindWC::reminderFrame(std::optional<QRect> visibleScreen)
{
    if (!visibleScreen)
        return QRect(0, 0, 500, 300);
    return visibleScreen->adjusted(50, 120, -50, -120);
}

RecordRemindWindow *RecordRemindWC::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void RecordRemindWC::loadWindow()
{
    // One reminder on screen: an older one still open goes first.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *older = qobject_cast<RecordRemindWindow *>(w))
            older->close();
    QScreen *screen = QGuiApplication::primaryScreen();
    m_window = new RecordRemindWindow(
        reminderFrame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt));
    center();
}

void RecordRemindWC::setContentViewController(QWidget *content)
{
    window()->setContentView(content);
}

void RecordRemindWC::showWindow()
{
    window()->show();
    m_window->raise();
    m_window->activateWindow();
}

void RecordRemindWC::center()
{
    RecordRemindWindow *w = window();
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = w->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
}
