/*
 * Switches a floating window between the maximum area and a given frame, with head bar and view
 * kept in the same state.
 */
#include "courseware/DocumentWindowFrames.h"

#include "courseware/PDFHeadBar.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/PDFBaseView.h"

namespace DocumentWindowFrames {

bool applyScale(ClassFileBaseView *view, PDFHeadBar *headBar, bool scaled, const QRectF &originRect)
{
    headBar->isScale = scaled;
    headBar->setScaleImage(scaled);
    view->isScale = scaled;
    // Compared with the frame read back after the change, so setting the same frame again gives
    // false.
    const QRectF before = view->windowFrame();
    view->setWindowFrame(scaled ? LiveRoomVLayoutManager::shared().maximisedFrame() : originRect);
    return view->windowFrame() != before;
}

} // namespace DocumentWindowFrames
