#pragma once

#include <QString>

// Empty when this test program runs in its private network namespace with
// the media interface; otherwise why not.
QString mediaNamespaceProblem();
