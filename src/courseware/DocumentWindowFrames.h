#pragma once

#include <QRectF>

class ClassFileBaseView;
class PDFHeadBar;

// Maximising and restoring the floating document windows (pages, web
// courseware, homework) on the board.
//
// Main thread.
namespace DocumentWindowFrames {

// The head bar's and the view's scale state follow `scaled`; the view takes
// the maximum area, or `originRect` again when restored. True when the
// view's frame changed (what it shows is then painted again).
bool applyScale(
    ClassFileBaseView *view, PDFHeadBar *headBar, bool scaled, const QRectF &originRect);

} // namespace DocumentWindowFrames
