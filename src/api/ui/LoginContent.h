#pragma once

// Hands the shell what the login and request subsystem provides: the login
// content and the avatar address; and gives the request layer its way to
// show notices, hide the loading overlay and read the entered classroom's
// channel. The program calls it once at start-up.
namespace LoginContent {
void install();
} // namespace LoginContent
