#pragma once

// Registers the schedule, self-study and temporary-classroom pages with the
// shell, and gives the lesson model its hold on the process-wide channel and
// the lesson actions their browser. Called once by the program at start-up.
namespace Schedule {
void install();
}
