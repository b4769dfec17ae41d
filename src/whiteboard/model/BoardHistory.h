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

// Elements [from, to) of a list; to < 0: to its end. A long history is filed
// range by range, in order.
struct Range
{
    int from = 0;
    int to = -1;
};

void storeTrails(const ProtoMsg::TrailHistoryList &list, Range range = {});
void storeTexts(const ProtoMsg::TextHistoryList &list, Range range = {});
void storeRects(const ProtoMsg::CanvasRectHistoryList &list, Range range = {});
void storeEllipses(const ProtoMsg::CanvasEllipseHistoryList &list, Range range = {});
void storeImages(const ProtoMsg::ImageHistoryList &list, Range range = {});

// The main board's scroll position of the history: the first finite y of a
// "5000" entry, in percent.
std::optional<float> mainBoardScrollY(const ProtoMsg::CanvasScrollHistoryList &list);

// The offset to scroll to for y percent: at least 0, at most the scrollable
// range (content height minus visible height).
double scrollTarget(
    double yPercent, double canvasWidth, double contentHeight, double visibleHeight);

} // namespace BoardHistory
