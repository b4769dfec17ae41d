#include "courseware/DocumentWindowFrames.h"

#include "courseware/PDFHeadBar.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/PDFBaseView.h"

namespace DocumentWindowFrames {

void applyScale(ClassFileBaseView *view, PDFHeadBar *headBar, bool scaled, const QRectF &originRect)
{
    headBar->isScale = scaled;
    headBar->setScaleImage(scaled);
    view->isScale = scaled;
    view->setWindowFrame(scaled ? LiveRoomVLayoutManager::shared().maximisedFrame() : originRect);
}

} // namespace DocumentWindowFrames
