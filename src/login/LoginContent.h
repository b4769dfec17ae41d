#pragma once

// Hands the shell what the login and request subsystem provides: the login
// content, the avatar address and the sign-out from the IM service when the
// user leaves the account; gives the request layer its way to show notices,
// hide the loading overlay and read the entered classroom's channel. The
// program calls it once at start-up.
namespace LoginContent {
void install();
} // namespace LoginContent
