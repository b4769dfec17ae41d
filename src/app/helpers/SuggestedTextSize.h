#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// The size a text needs in `font` when wrapped within maxWidth, counting only
// the lines that fit within maxHeight. No line is taken taller than the
// font's size (its em in logical pixels), which is how chat rows, canvas text
// boxes and the classroom's tips are measured.
//
// Main thread (fonts).
QSizeF suggestedTextSize(const QString &text, const QFont &font, double maxWidth, double maxHeight);
