#pragma once

#include "core/ColorGraphBtnType.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BaseWindowView;
class ClientMemberStatus;
class LiveRoomVC;
class QWidget;
namespace ProtoMsg {
class CanvasImage;
class HomeworkControl;
class CDTimerControls;
} // namespace ProtoMsg

// How the classroom reaches the subsystems around it. Each classroom gets its
// own object of every neighbour from the factories registered here; a
// neighbour not registered yet is a placeholder that does nothing.
//
// Main thread.

// A picture the teacher put on the main board, as the classroom uploads and
// announces it.
class BoardPicture
{
public:
    virtual ~BoardPicture() = default;
    virtual QString fielUrl() const = 0; // the local file; empty: nothing to upload
    // In percent of the board's width on both axes, as canvas messages
    // carry places and sizes.
    virtual QRectF frame() const = 0;
    virtual bool isOnBoard() const = 0; // not deleted or undone meanwhile
    virtual void setLid(const QString &) = 0;
    // The upload began, and its answer: the address, or none when it failed.
    // A paste of the picture meanwhile waits for the answer.
    virtual void uploadStarted() = 0;
    virtual void uploadAnswered(const std::optional<QString> &url) = 0;
};
using BoardPictureCompletion = std::function<void(std::shared_ptr<BoardPicture>)>;

// The main board and the store of sent canvas messages.
class ClassroomBoard
{
public:
    virtual ~ClassroomBoard() = default;
    virtual void setUp(LiveRoomVC &, QWidget * /*boardArea*/) { }
    virtual void commitEditingTextFields() { }
    // The colour board beside the tool bar: placed by its top left in the
    // classroom's root view, shown for a pen or shape tool (with the shape
    // row) or for the text tool (without the shape row and fill colours).
    virtual void placeColorBoard(const QPoint &) { }
    virtual void showColorBoard(bool /*forText*/) { }
    virtual void hideColorBoard() { }
    // The mouse is inside the board.
    virtual bool colorBoardEntered() const { return false; }
    // A shape shortcut: the board's shape button, chosen as a click would
    // (which comes back to the classroom's selectShape). False without a
    // colour board.
    virtual bool selectShapeButton(ColorGraphBtnType) { return false; }
    // The tool bar's drawing mode (a canvas DrawType raw value) on every
    // canvas, and its delete tool on the canvas pressed last.
    virtual void setDrawType(int /*drawType*/) { }
    virtual void deleteSelection() { }
    virtual void clearAllLayers() { }
    virtual void clearNotes() { }
    // The board lists of the room's history, replayed after every join.
    virtual void trailHistoryList(const ProtoMsg::TrailHistoryList *) { }
    virtual void textHistoryList(const ProtoMsg::TextHistoryList *) { }
    virtual void rectHistoryList(const ProtoMsg::CanvasRectHistoryList *) { }
    virtual void ellipseHistoryList(const ProtoMsg::CanvasEllipseHistoryList *) { }
    virtual void imageHistoryList(const ProtoMsg::ImageHistoryList *) { }
    virtual void canvasScrollHistoryList(const ProtoMsg::CanvasScrollHistoryList *) { }
    // Pictures the teacher puts on the main board. Each is on the board when
    // handed over, not yet placed; a chosen file comes once it is read.
    virtual void chooseImageFile(BoardPictureCompletion) { }
    virtual void startScreenshot(bool /*hideWindows*/, BoardPictureCompletion) { }
    virtual void captureWithScreencaptureTool(bool /*hideWindows*/, BoardPictureCompletion) { }
    // The top of the board's visible part, in points.
    virtual double visibleY() const { return 0; }
    // Below the lowest picture of the board, or at visibleY when that is
    // lower, offset by origin; inHistory: undo and redo reach it.
    virtual void placePicture(
        BoardPicture &, double /*visibleY*/, QPointF /*origin*/, bool /*inHistory*/)
    {
    }
    // A picture the room was told of, filed with the board's sent notes.
    virtual void pictureAnnounced(const ProtoMsg::CanvasImage &) { }
};

// Document windows.
class ClassroomDocuments
{
public:
    virtual ~ClassroomDocuments() = default;
    virtual void closeAllDocuments() { }
    // Maximised documents take the documents area again.
    virtual void relayoutDocuments() { }
    // A page document's control message, from the room or a window control.
    virtual void receiveDocumentControlMsg(const ProtoMsg::DocumentControl &) { }
    // A slide deck's control message, from the room or a window control.
    virtual void receivePPTControlMsg(const ProtoMsg::PptControl &) { }
    // A lecture's control message; false when it is refused (its page is no
    // page). A question message for a lecture page on show.
    virtual bool receiveCoursewareControlMsg(const ProtoMsg::CoursewareControl &) { return true; }
    virtual void receiveSubjectControl(const ProtoMsg::SubjectControl &) { }
    // The native list of the lesson's documents to choose from.
    virtual void openDocumentList() { }
    // The tool bar's cloud-file tool: the web document viewer.
    virtual void openCloudFileWindow() { }
    // The tool bar's diagnose tool: the student's diagnostic lessons; false
    // when there are none to show (the tool stays as it was).
    virtual bool openDiagnoseList() { return false; }
};

// Tool bar, roster, lianmai and the other panels.
class ClassroomPanels
{
public:
    virtual ~ClassroomPanels() = default;
    virtual void build(LiveRoomVC &) { }
};

// The countdown-timer window: made by the more-tools pop-up's timer, placed
// and closed by the room's timer controls.
class ClassroomTimer
{
public:
    virtual ~ClassroomTimer() = default;
    virtual void openCountdownTimer() { }
    // Move and close act on the window, if any; open and raise do nothing.
    virtual void receiveTimer(const ProtoMsg::CDTimerControls &) { }
    // The window, if any, takes the timer id as its cid.
    virtual void setTimerId(const QString &) { }
};

// Web-content windows opened by window control; each classroom keeps its
// controllers by window id.
class ClassroomWebContent
{
public:
    virtual ~ClassroomWebContent() = default;
    // A new window's view (not yet placed or shown), or none.
    virtual BaseWindowView *createWebContent(LiveRoomVC &, const QString & /*wid*/,
        const QString & /*title*/, const std::optional<QString> & /*cid*/,
        const QString & /*classId*/)
    {
        return nullptr;
    }
    // The page of the window under wid; false when there is no such window.
    virtual bool loadCourseware(const QString & /*wid*/, const ProtoMsg::WebViewControl &)
    {
        return false;
    }
    // The window under wid opened again: it shows normal at the frame, so a
    // maximise that follows takes effect.
    virtual void reopenWebContent(const QString & /*wid*/, const QRectF & /*frame*/) { }
    // A web-view control of the class, for the window its cid names.
    virtual void receiveWebViewCtrl(const ProtoMsg::WebViewControl &) { }
};

// The chat panel of the lesson's class group.
class ClassroomChat
{
public:
    virtual ~ClassroomChat() = default;
    // Made on the first show; shown in the classroom's base view.
    virtual void show(LiveRoomVC &, QWidget * /*baseView*/) { }
    virtual bool isShown() const { return false; }
    // The classroom closes: the panel stops listening.
    virtual void leave() { }
};

// The recorder.
class ClassroomRecorder
{
public:
    virtual ~ClassroomRecorder() = default;
    virtual bool isRecording() const { return false; }
    virtual void exitRecorder() { }
};

class ClassroomLessonClock
{
public:
    virtual ~ClassroomLessonClock() = default;
    virtual void start(LiveRoomVC &) { }
    virtual void stop() { }
};

class ClassroomScreenShare
{
public:
    virtual ~ClassroomScreenShare() = default;
    virtual bool isOpen() const { return false; }
    virtual void stop() { }
};

class ClassroomPlayer
{
public:
    virtual ~ClassroomPlayer() = default;
    virtual void destroy() { }
};

class ClassroomDeviceReport
{
public:
    virtual ~ClassroomDeviceReport() = default;
    virtual void report(LiveRoomVC &, int /*reason*/) { }
};

// Homework windows, made from the room's homework controls.
class ClassroomHomework
{
public:
    virtual ~ClassroomHomework() = default;
    // Finds or makes the window of the control's homework key and applies
    // the control.
    virtual void receiveHomework(const ProtoMsg::HomeworkControl &) { }
};

class ClassroomNeighbours
{
public:
    static ClassroomNeighbours &shared();

    template<typename T> using Factory = std::function<std::unique_ptr<T>(LiveRoomVC &)>;

    Factory<ClassroomBoard> board;
    Factory<ClassroomDocuments> documents;
    Factory<ClassroomPanels> panels;
    Factory<ClassroomChat> chat;
    Factory<ClassroomRecorder> recorder;
    Factory<ClassroomLessonClock> lessonClock;
    Factory<ClassroomScreenShare> screenShare;
    Factory<ClassroomPlayer> player;
    Factory<ClassroomDeviceReport> deviceReport;
    Factory<ClassroomWebContent> webContent;
    Factory<ClassroomTimer> timer;
    Factory<ClassroomHomework> homework;

    // One classroom's neighbours: registered ones, else placeholders.
    struct Set
    {
        std::unique_ptr<ClassroomBoard> board;
        std::unique_ptr<ClassroomDocuments> documents;
        std::unique_ptr<ClassroomPanels> panels;
        std::unique_ptr<ClassroomChat> chat;
        std::unique_ptr<ClassroomRecorder> recorder;
        std::unique_ptr<ClassroomLessonClock> lessonClock;
        std::unique_ptr<ClassroomScreenShare> screenShare;
        std::unique_ptr<ClassroomPlayer> player;
        std::unique_ptr<ClassroomDeviceReport> deviceReport;
        std::unique_ptr<ClassroomWebContent> webContent;
        std::unique_ptr<ClassroomTimer> timer;
        std::unique_ptr<ClassroomHomework> homework;
    };
    Set make(LiveRoomVC &room) const;

    void resetForTesting() { *this = ClassroomNeighbours(); }

private:
    ClassroomNeighbours() = default;
};
