#include "courseware/DocumentWindowFrames.h"

#include "courseware/PDFHeadBar.h"
#include "media/LiveRoomVLayoutManager.h"
#include "panels/PDFBaseView.h"

namespace DocumentWindowFrames {

QRectF maximisedFrame()
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    QRectF frame = layout.documentsMaximumArea;
    if (layout.fullArea)
        frame.translate(-layout.fullArea->topLeft());
    return frame;
}

void applyScale(ClassFileBaseView *view, PDFHeadBar *headBar, bool scaled, const QRectF &originRect)
{
    headBar->isScale = scaled;
    headBar->setScaleImage(scaled);
    view->isScale = scaled;
    view->setWindowFrame(scaled ? maximisedFrame() : originRect);
}

} // namespace DocumentWindowFrames
