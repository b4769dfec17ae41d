#pragma once

// The error book's hand-over to the contacts tab.
namespace ErrorBook {
// Lets the student card's error-book action open a student's error book.
void install();
} // namespace ErrorBook
