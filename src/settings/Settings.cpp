#include "settings/Settings.h"

#include "api/HttpHandler.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "settings/devicecheck/SettingWindow.h"
#include "settings/layout/SystemSettingWindow.h"
#include "settings/model/ClassroomLayoutReply.h"
#include "settings/model/ProfileDetails.h"
#include "settings/profile/MineVC.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace Settings {

namespace {

// The signed-in teacher's session: her layout's answers and retries are
// bound to it and end with it, so one for a teacher gone since is dropped.
QPointer<QObject> &sessionContext()
{
    static QPointer<QObject> context;
    return context;
}

void forgetClassroomLayout()
{
    delete sessionContext();
    auto &layout = LiveRoomVLayoutManager::shared();
    layout.chosenCameraSide.reset();
    layout.logoPosition = LogoLocation::logo_middle;
    // The layout window shows and saves the teacher's own choice: left open,
    // it would show the next teacher another's and save over hers.
    for (QWidget *window : WindowRegistry::shared().windows(WindowKind::SystemSetting))
        window->close();
}

constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 60000;

// Asks the signed-in teacher's layout; a failure asks again a little later,
// each time later, for as long as the teacher stays signed in: a temporary
// classroom entered meanwhile takes what the layout held before.
void askClassroomLayout(QObject *session, int retryMs)
{
    const auto userId = ProfileDetails::text(Preferences::shared().value(PrefKeys::userId));
    if (!userId)
        return;
    HttpRequest::QuietScope quiet;
    HttpRequest::shared().getClassroomSetting(*userId,
        HttpRequest::guarded(session,
            [](const QVariant &data) {
                const ClassroomLayoutReply reply = ClassroomLayoutReply::read(data);
                auto &layout = LiveRoomVLayoutManager::shared();
                // A side chosen in the settings window since stands.
                if (reply.cameraPosition && !layout.chosenCameraSide)
                    layout.chosenCameraSide = reply.cameraPosition;
                if (reply.logoPosition)
                    takeSavedLogo(*reply.logoPosition);
            }),
        [session = QPointer<QObject>(session), retryMs](const QVariant &text) {
            consoleLog(QStringLiteral("classroom layout not loaded: ") + text.toString());
            if (!session)
                return;
            QTimer::singleShot(retryMs, session, [session, retryMs] {
                askClassroomLayout(session, std::min(retryMs * 2, kLongestRetryMs));
            });
        });
}

} // namespace

void takeSavedLogo(LogoLocation logo)
{
    if (!WindowRegistry::shared().isClassroomOpen())
        LiveRoomVLayoutManager::shared().logoPosition = logo;
}

void loadClassroomLayout()
{
    forgetClassroomLayout();
    sessionContext() = new QObject(QCoreApplication::instance());
    askClassroomLayout(sessionContext(), kFirstRetryMs);
}

void install()
{
    ShellFactories::shared().registerPage(
        QStringLiteral("barMine"), []() -> QWidget * { return new MineVC; });
    WindowRegistry::shared().setWindowFactory(
        WindowKind::SystemSetting, &SystemChangeWindowController::makeWindow);
    WindowRegistry::shared().setWindowFactory(
        WindowKind::DeviceCheck, &SettingWindowController::makeWindow);
    // The layout a temporary classroom takes is the signed-in teacher's own.
    ShellFactories::shared().addSessionHooks(&loadClassroomLayout, &forgetClassroomLayout);
}

} // namespace Settings
