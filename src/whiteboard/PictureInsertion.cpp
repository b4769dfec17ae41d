#include "whiteboard/PictureInsertion.h"

#include "app/helpers/ImageHelpers.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJTipHUD.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "platform/sysinfo/OCTools.h"
#include "screenshot/SnipManager.h"
#include "whiteboard/DrawingView.h"
#include "whiteboard/LocalImgView.h"
#include "whiteboard/model/CanvasRules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cmath>

namespace PictureInsertion {

namespace {

const QString kDiskNotice = QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加TaliroTeacher");

Hooks &hooks()
{
    static Hooks h;
    return h;
}

QStringList runFileChooser(QWidget *parent)
{
    if (hooks().chooseFiles)
        return hooks().chooseFiles(parent);
    return ImageHelpers::choosePictureFiles(parent);
}

void runAlert(QWidget *parent, const QString &text, const QString &button)
{
    if (hooks().alert)
        hooks().alert(parent, text, button);
    else
        ImageHelpers::showWarning(parent, text, button);
}

bool runPermissionAlert(QWidget *parent)
{
    if (hooks().permissionAlert)
        return hooks().permissionAlert(parent);
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("需要您打开截屏或录屏权限"));
    QPushButton *open = box.addButton(QStringLiteral("前往打开"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("拒绝"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == open;
}

bool canRecord()
{
    return hooks().canRecord ? hooks().canRecord() : OCTools::canRecord();
}

// Asks for the capture permission where it is missing; false: no capture.
bool checkPermission(QWidget *parent)
{
    if (canRecord())
        return true;
    if (runPermissionAlert(parent))
        OCTools::openSetting();
    return false;
}

// Notices go over the key window, else over the canvas's own window.
QWidget *keyWindow(const QWidget *fallback = nullptr)
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return fallback ? fallback->window() : nullptr;
}

} // namespace

void setHooks(Hooks h)
{
    hooks() = std::move(h);
}

bool isPictureFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
        || suffix == QLatin1String("png");
}

std::shared_ptr<LocalImgView> makePicture(
    DrawingView &container, const QImage &image, const QString &fielUrl)
{
    const double k = container.scale();
    if (k <= 0 || image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    const double w = container.width() / 3.0;
    const double h = w * image.height() / image.width();
    auto picture = std::make_shared<LocalImgView>();
    picture->frame = QRectF(0, 50 / k, w / k, h / k);
    picture->wHRatio = double(image.width()) / image.height();
    const int side = DrawingView::kMaxPictureSide;
    picture->image = image.width() > side || image.height() > side
        ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    picture->fielUrl = fielUrl;
    picture->zPosition = std::floor(CanvasRules::unixNow());
    container.registerItem(picture, false, false);
    return picture;
}

void chooseImageFile(DrawingView &container, Completion completion)
{
    QPointer<DrawingView> alive = &container;
    const QStringList files = runFileChooser(container.window());
    if (files.isEmpty() || !alive)
        return;
    for (const QString &file : files) {
        if (!isPictureFile(file)) {
            runAlert(
                container.window(), QStringLiteral("您选择的不是图片"), QStringLiteral("知道了"));
            return;
        }
    }
    const QString path = files.first();
    const DrawingView::Showing asked = container.showing();
    // Read, scaled as the board keeps it, and written as what is uploaded,
    // all away from the main thread: the room gets what the board shows,
    // which every board (this one after a rejoin too) loads back.
    struct Chosen
    {
        PictureDecoder::Decoded read;
        QString upload; // empty: the file as chosen
        QImage uploaded; // what loads back from upload, when not the picture read
    };
    PictureDecoder::run<Chosen>(
        container.pictureReader, &container,
        [path] {
            Chosen out;
            out.read = PictureDecoder::decodeFile(path, DrawingView::kMaxPictureSide);
            if (out.read.ok())
                out.upload = PictureDecoder::writeUploadCopy(out.read.image, {}, &out.uploaded);
            return out;
        },
        [alive, asked, path, completion = std::move(completion)](Chosen chosen) {
            const auto drop = [&] {
                if (!chosen.upload.isEmpty())
                    QFile::remove(chosen.upload);
            };
            if (!alive) {
                drop();
                return;
            }
            // Turned or left meanwhile: the picture was for what showed then.
            if (!alive->stillShowing(asked)) {
                drop();
                alive->droppedForTurnedPage(asked);
                return;
            }
            if (!chosen.read.ok()) {
                // Named as a picture but none, or too large even to read
                // scaled: said for what it is.
                DJTipHUD::showStatus(
                    PictureDecoder::refusalText(chosen.read.refusal, QFileInfo(path).fileName()),
                    keyWindow(alive), 2);
                return;
            }
            const bool own = !chosen.upload.isEmpty();
            auto picture = makePicture(*alive, chosen.read.image, own ? chosen.upload : path);
            if (!picture) {
                drop();
                return;
            }
            picture->ownFile = own;
            picture->uploaded = chosen.uploaded;
            if (completion)
                completion(picture);
        });
}

QString snipImagePath()
{
    const QString folder = AppFolders::desktopPath() + QStringLiteral("/TaliroT/Snip/");
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        if (QWidget *key = keyWindow())
            DJTipHUD::showStatus(kDiskNotice, key, 2);
    }
    return folder + QStringLiteral("snipImage.png");
}

void startScreenshot(DrawingView &container, bool hideWindows, Completion completion)
{
    if (!checkPermission(container.window()))
        return;
    const QString path = snipImagePath();
    QList<QWidget *> hidden;
    if (hideWindows) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !(w->windowFlags() & Qt::Popup & ~Qt::Window))
                hidden.append(w);
        }
    }
    QPointer<DrawingView> target = &container;
    // A second start during a capture is answered at once with nothing; the
    // running capture keeps its own caller.
    SnipManager::sharedInstance()->startCaptureWithHiddenWindows(hidden, &container,
        [path, target, completion = std::move(completion)](
            const QImage &image) { placeCapturedImage(image, path, target, completion); });
}

void captureWithScreencaptureTool(DrawingView &container, bool hideWindows, Completion completion)
{
    startScreenshot(container, hideWindows, std::move(completion));
}

void placeCapturedImage(const QImage &image, const QString &path,
    const QPointer<DrawingView> &container, const Completion &completion)
{
    consoleLog(QStringLiteral("screenShotSucceed"));
    if (image.isNull()) {
        if (QWidget *key = keyWindow(container))
            DJTipHUD::showStatus(QStringLiteral("截图为空"), key, 2);
        return;
    }
    consoleLog(QStringLiteral("保存snip url存在"));
    if (!container)
        return;
    // Written and read back on the decoding thread; placed unless the canvas
    // was cleared meanwhile.
    struct Written
    {
        QString error; // set when the file could not be written
        QImage loaded;
        QString own; // the capture's own copy; empty: the snip file is all
        QImage uploaded; // what loads back from own, when not loaded
    };
    const DrawingView::Showing asked = container->showing();
    PictureDecoder::run<Written>(
        container->pictureReader, container,
        [image, path] {
            Written out;
            QImageWriter writer(path, "png");
            // Only this capture's file is ever placed: a failed write stops
            // here rather than load what an earlier capture left.
            if (!writer.write(image)) {
                out.error = writer.errorString();
                if (out.error.isEmpty())
                    out.error = QStringLiteral("unknown error");
                return out;
            }
            out.loaded = PictureDecoder::readFile(path, DrawingView::kMaxPictureSide);
            if (!out.loaded.isNull())
                out.own = PictureDecoder::writeUploadCopy(out.loaded, path, &out.uploaded);
            return out;
        },
        [path, container, asked, completion](Written written) {
            if (!written.error.isEmpty()) {
                consoleLog(QStringLiteral("保存snip截图失败：") + written.error);
                if (QWidget *key = keyWindow(container))
                    DJTipHUD::showStatus(kDiskNotice, key, 2);
                return;
            }
            consoleLog(QStringLiteral("保存snip url:") + QUrl::fromLocalFile(path).toString());
            const auto drop = [&] {
                if (!written.own.isEmpty())
                    QFile::remove(written.own);
            };
            if (!container) {
                drop();
                return;
            }
            if (!container->stillShowing(asked)) {
                drop();
                container->droppedForTurnedPage(asked);
                return;
            }
            if (written.loaded.isNull())
                return;
            // Without a file of its own it stays on this board only: the
            // snip file is the next capture's too.
            if (written.own.isEmpty()) {
                if (QWidget *key = keyWindow(container))
                    DJTipHUD::showStatus(kDiskNotice, key, 2);
            }
            auto picture = makePicture(*container, written.loaded, written.own);
            if (!picture) {
                drop();
                return;
            }
            picture->ownFile = !written.own.isEmpty();
            picture->uploaded = written.uploaded;
            if (picture && completion)
                completion(picture);
        });
}

} // namespace PictureInsertion
