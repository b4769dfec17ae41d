#pragma once

#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

#include <optional>

// The board content of the room's history, as the server replays it after
// every join: each element is filed in the notes store under its canvas
// (CanvasRules::historyKeys); elements of no known canvas and elements with
// numbers that are not finite are dropped. Adding replaces by element id, so
// a second replay of the same history leaves every element once.
//
// Main thread.
namespace BoardHistory {

void storeTrails(const ProtoMsg::TrailHistoryList &list);
void storeTexts(const ProtoMsg::TextHistoryList &list);
void storeRects(const ProtoMsg::CanvasRectHistoryList &list);
void storeEllipses(const ProtoMsg::CanvasEllipseHistoryList &list);
void storeImages(const ProtoMsg::ImageHistoryList &list);

// The main board's scroll position of the history: the first finite y of a
// "5000" entry, in percent.
std::optional<float> mainBoardScrollY(const ProtoMsg::CanvasScrollHistoryList &list);

// The offset to scroll to for y percent: at least 0, at most the scrollable
// range (content height minus visible height).
double scrollTarget(
    double yPercent, double canvasWidth, double contentHeight, double visibleHeight);

} // namespace BoardHistory
