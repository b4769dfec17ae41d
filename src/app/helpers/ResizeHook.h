#pragma once

#include <functional>

class QWidget;

// Runs layout whenever view changes size, for as long as view lives.
void onResize(QWidget *view, std::function<void()> layout);
