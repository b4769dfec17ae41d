#pragma once

// Registers the schedule, self-study and temporary-classroom pages with the
// shell, and gives the lesson model its hold on the process-wide channel and
// the lesson actions their browser. Called once by the program at start-up.
class QString;
class QWidget;

namespace Schedule {
void install();
// A web address in the desktop's browser; when nothing there opens it, the
// teacher hears so in a notice on `noticeOn`. Anything but a web address is
// never handed on.
void browse(const QString &address, QWidget *noticeOn);
} // namespace Schedule
