#pragma once

// The contacts tab's hand-over to the shell.
namespace Contacts {
// Registers the "student" page.
void install();
} // namespace Contacts
