/*
 * Provides the panel's frameless window, a plain root view and the controller that puts the view
 * into the window. The view starts without a parent and belongs to its controller;
 * showRelatedContent hands it to the window, which from then on deletes it.
 */
#include "settings/devices/LiveSettingWindow.h"

#include "app/helpers/WindowTranslucency.h"

#include "settings/model/DevicePanelRules.h"

#include <QVBoxLayout>

LiveSettingWindow::LiveSettingWindow(int height, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LiveSettingWindow"));
    setWindowTitle(QStringLiteral("liveSettingWindow"));
    // The panel's rounded card; cut to it where the display cannot show the
    // corners clear.
    WindowTranslucency::apply(
        this, [this] { return WindowTranslucency::roundedRegion(rect(), kCornerRadius); });
    setFixedSize(DevicePanelRules::kPanelWidth, height);
}

LiveSettingController::LiveSettingController(int height, QObject *parent)
    : QObject(parent)
    , m_view(new QWidget)
{
    m_view->resize(DevicePanelRules::kPanelWidth, height);
}

// The weak pointer is null if the window has already deleted the view, and a view with a parent is
// left to that parent, so it is not deleted twice.
LiveSettingController::~LiveSettingController()
{
    // Usually the window owns the view by now.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

LiveSettingWindowController::LiveSettingWindowController(int height, QObject *parent)
    : QObject(parent)
    , m_height(height)
{
}

LiveSettingWindowController::~LiveSettingWindowController()
{
    close();
}

LiveSettingWindow *LiveSettingWindowController::window()
{
    if (!m_window)
        m_window = new LiveSettingWindow(m_height);
    return m_window;
}

void LiveSettingWindowController::showRelatedContent()
{
    LiveSettingWindow *w = window();
    if (!relateContentVC || !relateContentVC->view())
        return;
    // Only the first call makes the layout; later ones reuse it.
    if (!w->layout()) {
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget *content = relateContentVC->view();
    content->setParent(w);
    w->layout()->addWidget(content);
    // setParent hides a widget, so it has to be shown again.
    content->show();
}

// Also deletes a view the window has taken over. The weak pointer turns null, so window() would
// make a new window.
void LiveSettingWindowController::close()
{
    delete m_window.data();
}
