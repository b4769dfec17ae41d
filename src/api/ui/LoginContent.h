#pragma once

// Hands the shell what the login subsystem provides: the login content, and
// the request layer's way to show its notices and hide the loading overlay.
namespace LoginContent {
void install();
} // namespace LoginContent
