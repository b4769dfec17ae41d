#pragma once

#include <QString>

// Empty when this test program runs in its private network namespace with
// the media interface; otherwise why not.
QString mediaNamespaceProblem();

// Once in it: empty when the namespace was entered before main, while the
// program had one thread, and every thread of the program lives in it now;
// otherwise what went wrong.
QString mediaNamespaceEntryFault();
