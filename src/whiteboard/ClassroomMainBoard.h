#pragma once

#include "classroom/ClassroomNeighbours.h"
#include "whiteboard/BoardHistoryReplay.h"

#include <QPointer>
#include <memory>

class ColorBoardView;
class DrawingVC;

// The classroom's main board: the canvas controller of canvas "5000" filling
// the board area, registered with the router as the main canvas, and the
// unit the room history's board lists are handed to.
//
// Main thread.
class ClassroomMainBoard : public ClassroomBoard
{
public:
    ClassroomMainBoard();
    ~ClassroomMainBoard() override;

    void setUp(LiveRoomVC &room, QWidget *boardArea) override;
    void commitEditingTextFields() override;
    void placeColorBoard(const QPoint &topLeft) override;
    void showColorBoard(bool forText) override;
    void hideColorBoard() override;
    bool colorBoardEntered() const override;
    bool selectShapeButton(ColorGraphBtnType shape) override;
    void setDrawType(int drawType) override;
    void deleteSelection() override;
    void clearAllLayers() override;
    void clearNotes() override;
    void trailHistoryList(const ProtoMsg::TrailHistoryList *msg) override;
    void textHistoryList(const ProtoMsg::TextHistoryList *msg) override;
    void rectHistoryList(const ProtoMsg::CanvasRectHistoryList *msg) override;
    void ellipseHistoryList(const ProtoMsg::CanvasEllipseHistoryList *msg) override;
    void imageHistoryList(const ProtoMsg::ImageHistoryList *msg) override;
    void canvasScrollHistoryList(const ProtoMsg::CanvasScrollHistoryList *msg) override;
    void chooseImageFile(BoardPictureCompletion done) override;
    void startScreenshot(bool hideWindows, BoardPictureCompletion done) override;
    void captureWithScreencaptureTool(bool hideWindows, BoardPictureCompletion done) override;
    double visibleY() const override;
    void placePicture(
        BoardPicture &picture, double visibleY, QPointF origin, bool inHistory) override;
    void pictureAnnounced(const ProtoMsg::CanvasImage &msg) override;

    DrawingVC *drawVc() const;
    ColorBoardView *palette() const;
    BoardHistoryReplay &history() { return *m_history; }

private:
    QPointer<DrawingVC> m_drawVc;
    QPointer<ColorBoardView> m_palette;
    std::unique_ptr<BoardHistoryReplay> m_history;
};

namespace Whiteboard {
// Gives every classroom this main board.
void install();
} // namespace Whiteboard
