/*
 * Connects the schedule pages to the shell and opens web addresses. install hands the channel code
 * and the browsing code functions that reach Global, WindowRegistry and QDesktopServices, and
 * registers the page factories by name. browse relies on the browser function set there.
 */
#include "schedule/Schedule.h"

#include "api/LessonChannel.h"
#include "app/notices/UnopenedAddressBox.h"
#include "app/shell/Global.h"
#include "app/shell/ShellFactories.h"
#include "app/shell/WindowRegistry.h"
#include "schedule/LessonTabVC.h"
#include "schedule/TempClassVC.h"
#include "schedule/model/LessonWindows.h"

#include <QDesktopServices>

namespace Schedule {

void install()
{
    // Both hooks look up the shared objects when called, so they see the state of that moment.
    LessonChannel::setHooks({[] { return WindowRegistry::shared().isClassroomOpen(); },
        [](const QString &letter, bool isTRTC) {
            Global::shared().channelKey = letter;
            Global::shared().isTRTC = isTRTC;
        }});
    LessonWindows::setBrowser([](const QUrl &url) { return QDesktopServices::openUrl(url); });

    ShellFactories &factories = ShellFactories::shared();
    factories.registerPage(QStringLiteral("schedule"), [] { return new ScheduleVC; });
    factories.registerPage(QStringLiteral("studyHubVC"), [] { return new StudyHubVC; });
    factories.registerPage(QStringLiteral("ic_shouye_linshikeshi"), [] { return new TempClassVC; });
}

void browse(const QString &address, QWidget *noticeOn)
{
    // Only the failed result brings up the box; other results pass without a notice.
    if (LessonWindows::openInBrowser(address) == LessonWindows::Browsing::failed)
        UnopenedAddressBox::showFor(address, noticeOn);
}

} // namespace Schedule
