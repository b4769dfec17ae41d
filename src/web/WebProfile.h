#pragma once

class QWebEngineProfile;
class QWebEnginePage;

// The profile the program's web pages share. It keeps nothing on disk: what
// pages store (local storage, IndexedDB, service workers, cache storage)
// lives in memory with the profile. Clearing hands every page opened
// afterwards a fresh profile; the cleared one ends with its last page.
//
// Main thread.
namespace WebProfile {
// The profile a new page takes.
QWebEngineProfile *current();
// Keeps the profile of `page` (made on current()) as long as the page.
void track(QWebEnginePage *page);
// Clears the cache, cookies and visited links and leaves the pages' storage
// behind: no page opened from now on sees any of it, and the pages still
// open have their own site's storage emptied.
void clearAll();
} // namespace WebProfile
