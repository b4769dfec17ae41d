#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class DrawingView;
class LocalImgView;
class QWidget;

// Turns a local picture, a chosen file or a screenshot, into a new picture on
// a canvas: a third of the canvas wide, 50 points below its top, on the
// canvas but in none of its lists. Uploading, naming and announcing it is
// the caller's.
//
// Main thread.
namespace PictureInsertion {

using Completion = std::function<void(std::shared_ptr<LocalImgView>)>;

// The file panel, the alerts and the capture check; tests replace them.
struct Hooks
{
    std::function<QStringList(QWidget *parent)> chooseFiles;
    std::function<void(QWidget *parent, const QString &text, const QString &button)> alert;
    // The permission alert; true when the teacher chose to open the settings.
    std::function<bool(QWidget *parent)> permissionAlert;
    std::function<bool()> canRecord;
};
void setHooks(Hooks hooks);

// The teacher picks a JPEG or PNG file; it is read away from the main
// thread and completion gets the picture later. Nothing comes when the
// choice is cancelled, refused or unreadable, or the canvas was cleared or
// closed meanwhile.
void chooseImageFile(DrawingView &container, Completion completion);

// Starts a capture with the screenshot tool and returns at once; completion
// gets the picture later, and is not called when the capture is cancelled or
// fails. hideWindows: the application's windows leave the screen meanwhile.
void startScreenshot(DrawingView &container, bool hideWindows, Completion completion = {});

// The screenshot key's capture. There is no system capture program here: the
// screenshot tool takes it, completing later as startScreenshot does.
void captureWithScreencaptureTool(DrawingView &container, bool hideWindows, Completion completion);

// "<desktop>/TaliroT/Snip/snipImage.png"; the folder is made when missing.
QString snipImagePath();

// The screenshot tool's answer (the tool has put hidden windows back by
// then): a null image is a cancelled capture. The file is written and read
// back away from the main thread; completion comes after that.
void placeCapturedImage(const QImage &image, const QString &path,
    const QPointer<DrawingView> &container, const Completion &completion);

// A file (not a folder) named .jpg, .jpeg or .png in any case.
bool isPictureFile(const QString &path);

// The new picture of a file on container, at the standard first frame.
std::shared_ptr<LocalImgView> makePicture(
    DrawingView &container, const QImage &image, const QString &fielUrl);

} // namespace PictureInsertion
