#pragma once

// Registers the messages tab with the shell. Called once by the program at
// start-up.
namespace Messaging {
void install();
}
