#include "media/RecordRemindWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

RecordRemindWindow::RecordRemindWindow(const QRect &contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(contentRect);
    setupWindow();
}

void RecordRemindWindow::setupWindow()
{
    setObjectName(QStringLiteral("recordReminderWindow"));
    setFixedSize(kSize);
}

void RecordRemindWindow::setContentView(QWidget *content)
{
    m_content.set(content);
}

void RecordRemindWindow::resizeEvent(QResizeEvent *)
{
    m_content.fit();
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
