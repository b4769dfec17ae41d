#pragma once

#include <limits>

class QWidget;

// Keeps a host's children in their layer order. raise() reorders siblings in
// Qt, so a tile or a floating window raising itself would cover the mask;
// here a child with a layer position above 0 always stays above every child
// with a lower one, whatever raises itself. Children at 0 (the default) keep
// their own order beneath.
//
// Main thread.
namespace LayerStack {

inline constexpr double kDialogLayer = 3.4028234663852886e38; // largest float
// The room's notices show over its dialogs (they take no clicks), so a
// dialog opened or refreshed after a notice does not hide it.
inline constexpr double kNoticeLayer = 3.5e38;
// The mask covers the room's dialogs as it covers its windows: while the
// room is being entered again, a request alert can be neither seen nor
// answered.
inline constexpr double kMaskLayer = std::numeric_limits<double>::max();

void install(QWidget *host);
void setLayer(QWidget *child, double layer);
double layer(const QWidget *child);
// Reorders the host's children now (install() does it on every change).
void restack(QWidget *host);

} // namespace LayerStack
