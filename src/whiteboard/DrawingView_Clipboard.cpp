// Copy and paste on a canvas.
#include "whiteboard/DrawingView.h"

void DrawingView::copySelectedLayers()
{
}

void DrawingView::pasteLayers()
{
}
