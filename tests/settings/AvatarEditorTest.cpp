// The avatar editor on a fake camera and a scripted file chooser.

#include "PoolGate.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "settings/avatar/IconPreview.h"
#include "settings/avatar/UpdateIconController.h"
#include "settings/avatar/UpdateIconWindow.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the avatar editor by clicking its buttons, while hooks replace the camera, the file
// chooser, the alert and the upload. A chosen file passes through the decoding thread to the
// preview, and confirming hands the picture to the upload hook, which only stores it with its two
// callbacks; the test calls one of them when the answer is due. The camera likewise opens and
// delivers frames only when told to. The hooks, the notices and the window registry are shared by
// the process, so every test starts with a freshly opened editor and the destructor puts the
// shared parts back. The frame source is also tested alone, without an editor.
class AvatarEditorTest : public ::testing::Test
{
protected:
    AvatarEditorTest()
    {
        // Shortens the notice's second from 1000 to 50 milliseconds, so that tests need not sit
        // through real display times; the destructor restores it.
        DJTipHUD::setMillisecondsPerSecond(50);
        // The hooks are matched by position: camera, chooser, alert, upload. They write into this
        // fixture, so they must be taken off before it is gone.
        UpdateIconController::setHooks({
            [this](QObject *parent) { return camera = new FakeFrameSource(parent); },
            [this](QWidget *) {
                ++chooserRuns;
                return chosen;
            },
            [this](QWidget *, const QString &text, const QString &button) {
                alerts.append(text + QLatin1Char('|') + button);
            },
            [this](const QImage &picture, HttpCallback success, HttpCallback failure) {
                // Nothing is answered here, so the upload stays under way until the test calls one
                // of the stored callbacks. A later upload replaces both.
                uploaded.append(picture);
                uploadSuccess = success;
                uploadFailure = failure;
            },
        });
        open();
    }
    ~AvatarEditorTest() override
    {
        UpdateIconController::setHooks({});
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        // Deletes what a test left open at once, without needing an event loop, so that the next
        // test finds no editor in the registry.
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            delete w;
    }

    // Opens an editor as the avatar button does.
    void open()
    {
        // The content is attached first, then related to the window, then shown. Neither object is
        // deleted here: editor and window are guarded pointers that turn null once their objects
        // are gone.
        auto *controller = new UpdateIconWindowContrl;
        controller->relateContentVC = new UpdateIconController;
        controller->showRelatedContent();
        controller->showEditorWindow();
        editor = controller->relateContentVC;
        window = controller->window();
    }

    // Writes PNG data whatever the name says, because the format is given explicitly. A name
    // ending in .JPG therefore still holds a readable picture.
    QString writePicture(const QString &name, const QColor &colour)
    {
        const QString path = dir.filePath(name);
        solidImage(colour).save(path, "PNG");
        return path;
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A chosen file is read on the decoding thread: its answer is in.
    static void decoded()
    {
        // The order matters: the worker has to finish first, since only then is its result waiting
        // in this thread's event queue. Delivering the posted events earlier could miss it.
        PictureDecoder::pool(PictureDecoder::Reader::avatar).waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    bool onPreview() const { return editor->currentPage() == editor->pageSecondV(); }
    QColor previewColour() const
    {
        // Without a picture this gives an invalid colour, which equals none of the colours the
        // tests expect.
        const QImage i = editor->hugeIconView()->image();
        return i.isNull() ? QColor() : i.pixelColor(0, 0);
    }

    QTemporaryDir dir;
    // Guarded, so that a test can wait for the editor's destruction by watching for null. Opening
    // another editor makes both pointers follow the new one.
    QPointer<UpdateIconController> editor;
    QPointer<QWidget> window;
    FakeFrameSource *camera = nullptr;
    // What the next run of the file chooser returns; an empty list stands for a cancelled dialog.
    QStringList chosen;
    int chooserRuns = 0;
    // One entry per alert, the message and the button's caption joined by a bar.
    QStringList alerts;
    QList<QImage> uploaded;
    HttpCallback uploadSuccess;
    HttpCallback uploadFailure;
};

// Confirming has two guards, the disabled button and the action's own check, and both are tested.
TEST_F(AvatarEditorTest, ConfirmWaitsForAPicture)
{
    EXPECT_FALSE(onPreview());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());
    // Called directly because a click on a disabled button would never reach the action.
    editor->sureOrCancelAction(editor->sureBtn());
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("设置头像"));
}

// Runs every kind of choice through one editor. A refused or cancelled file must change neither
// the page nor the confirm button, and each refusal has its own way of telling: an alert for the
// name, a notice for the content.
TEST_F(AvatarEditorTest, LocalPictureChoices)
{
    const QString good = writePicture(QStringLiteral("photo.jpg.png"), Qt::green);
    // The content is a valid picture, so a refusal can only come from the extension's capitals.
    const QString capitals = writePicture(QStringLiteral("PHOTO.JPG"), Qt::red);
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    // Opening for writing creates the file with no bytes; the temporary QFile closes it at the end
    // of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        // The inner block closes the file, so its bytes are on disk before the editor reads it.
        QFile f(broken);
        f.open(QIODevice::WriteOnly);
        // Begins like a JPEG, so a look at the first bytes would let it pass; only decoding shows
        // that it is broken.
        f.write("\xff\xd8\xff\xe0 not a picture after all");
    }
    // An expired or absent notice reads as an empty string, so rows that expect no notice compare
    // with an empty text.
    const auto notice = [] {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    };
    // The rows share one editor, so the accepted picture has to come last: it turns to the preview
    // and enables confirming, and rows after it would no longer start from the first page.
    const struct
    {
        const char *name;
        QStringList chosen;
        bool picture;
        bool alert;
        QString notice;
    } cases[] = {
        {"cancelled", {}, false, false, {}},
        {"extension in capitals", {capitals}, false, true, {}},
        {"empty", {empty}, false, false, QStringLiteral("无法作为图片读取：empty.png")},
        {"broken", {broken}, false, false, QStringLiteral("无法作为图片读取：broken.jpg")},
        {"picture", {good}, true, false, {}},
    };
    for (const auto &c : cases) {
        // Alerts and the notice outlast a row; without clearing them a row could pass or fail on
        // what the row before it left.
        alerts.clear();
        DJTipHUD::dismiss();
        chosen = c.chosen;
        click(editor->localChoiceBtn());
        decoded();
        EXPECT_EQ(onPreview(), c.picture) << c.name;
        EXPECT_EQ(editor->sureBtn()->isEnabled(), c.picture) << c.name;
        EXPECT_EQ(alerts,
            c.alert ? QStringList {QStringLiteral("您选择的不是图片|知道了")} : QStringList {})
            << c.name;
        EXPECT_EQ(notice(), c.notice) << c.name;
        // Holds in every row, for cancelled and refused choices too: after the local button the
        // editor is set up for files, not for the camera.
        EXPECT_FALSE(editor->isSelfie);
        EXPECT_EQ(editor->reUploadBtn()->text(), QStringLiteral("重新上传"));
        EXPECT_TRUE(editor->takePhotoBtn()->isHidden());
    }
    EXPECT_EQ(previewColour(), QColor(Qt::green));

    // "重新上传" with nothing chosen keeps the picture.
    chosen.clear();
    click(editor->reUploadBtn());
    decoded();
    EXPECT_EQ(previewColour(), QColor(Qt::green));

    // "返回" disables confirming; the preview keeps its picture, and a
    // cancelled second choice leaves confirming off.
    click(editor->backBtn());
    EXPECT_FALSE(onPreview());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());
    EXPECT_EQ(previewColour(), QColor(Qt::green));
    click(editor->localChoiceBtn());
    decoded();
    EXPECT_FALSE(onPreview());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());
}

// A photo of 6000 × 6000 is an avatar like any other: read scaled, away
// from the window, which answers meanwhile; a choice dropped while it is
// read leaves the editor as the teacher left it.
TEST_F(AvatarEditorTest, LargePhotosAreReadScaledAwayFromTheWindow)
{
    const QString jpeg = dir.filePath(QStringLiteral("large.jpg"));
    {
        // Uncompressed, this takes 6000 x 6000 x 3 bytes, 108 million. The inner block frees it
        // before the editor starts reading.
        QImage photo(6000, 6000, QImage::Format_RGB888);
        photo.fill(QColor(40, 160, 90));
        ASSERT_TRUE(photo.save(jpeg, "JPEG", 20));
    }
    const auto notice = [] {
        DJTipHUD *hud = DJTipHUD::instance();
        return hud && hud->displaying() ? hud->label()->text() : QString();
    };
    chosen = {jpeg};
    {
        // Keeps the reading pool busy until the block ends, so the photo is certain to be unread
        // during the clicks below. Without it a fast read could finish first and the test would
        // prove nothing.
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::avatar));
        click(editor->localChoiceBtn());
        // The window answers while the photo is read.
        EXPECT_FALSE(onPreview());
        // Going to the camera and back ends on the first page again, where a late result would be
        // most visible: it would turn to the preview unasked.
        click(editor->cameraChoiceBtn());
        EXPECT_TRUE(onPreview());
        click(editor->backBtn());
    }
    // Has to stand after the block, because the read can finish only once the pool is free again.
    decoded();
    // Dropped: the teacher went to the camera and back meanwhile.
    EXPECT_FALSE(onPreview());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());

    DJTipHUD::dismiss();
    click(editor->localChoiceBtn());
    // Chosen afresh and left alone, the same file does arrive, so the earlier drop was due to the
    // clicks and not to the photo's size.
    ASSERT_TRUE(waitUntil([&] { return onPreview(); })) << notice().toStdString();
    EXPECT_EQ(notice(), QString());
    const QImage shown = editor->hugeIconView()->image();
    // The photo is square and larger than the limit, so both sides come down to exactly
    // kMaxReadSide.
    EXPECT_EQ(shown.size(),
        QSize(UpdateIconController::kMaxReadSide, UpdateIconController::kMaxReadSide));
    const QColor c = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // JPEG at quality 20 does not keep colours exactly, hence a margin of 8 around the 160 that
    // was painted.
    EXPECT_NEAR(c.green(), 160, 8);
    EXPECT_TRUE(editor->sureBtn()->isEnabled());

    // A file that is gone is told as such.
    DJTipHUD::dismiss();
    chosen = {dir.filePath(QStringLiteral("gone.png"))};
    click(editor->reUploadBtn());
    decoded();
    EXPECT_EQ(notice(), QStringLiteral("找不到图片：gone.png"));
}

// Follows the camera from the click to the upload. The device opens only at finishOpen(), so the
// test can press buttons before that, between frames and after a restart.
TEST_F(AvatarEditorTest, CameraShotStates)
{
    click(editor->cameraChoiceBtn());
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(onPreview());
    EXPECT_TRUE(editor->isSelfie);
    EXPECT_FALSE(editor->takePhotoBtn()->isHidden());
    EXPECT_TRUE(editor->reUploadBtn()->isHidden());
    EXPECT_EQ(editor->reUploadBtn()->text(), QStringLiteral("重新拍照"));
    EXPECT_EQ(camera->state(), CameraFrameSource::State::starting);

    // "拍照" before any frame: nothing to confirm.
    click(editor->takePhotoBtn());
    // A stop is accepted while the device is still opening. With no frame seen there is no still,
    // so the editor offers another try and not a confirmation.
    EXPECT_EQ(camera->state(), CameraFrameSource::State::stopped);
    EXPECT_TRUE(editor->hugeIconView()->image().isNull());
    EXPECT_FALSE(editor->sureBtn()->isEnabled());
    EXPECT_FALSE(editor->reUploadBtn()->isHidden());
    EXPECT_TRUE(editor->takePhotoBtn()->isHidden());

    // "重新拍照", frames, "拍照": the still is the first frame of the second.
    click(editor->reUploadBtn());
    camera->finishOpen();
    EXPECT_EQ(camera->state(), CameraFrameSource::State::running);
    EXPECT_TRUE(editor->hugeIconView()->hasSource());
    // Both frames arrive within the same second. The still keeps the first, red, while the live
    // picture moves on to yellow, so the shot taken below is red.
    camera->push(solidImage(Qt::red));
    camera->push(solidImage(Qt::yellow));
    EXPECT_EQ(camera->previewFrame().pixelColor(0, 0), QColor(Qt::yellow));
    click(editor->takePhotoBtn());
    // Taking the shot also releases the device and detaches the live view; from here the preview
    // shows a fixed image.
    EXPECT_FALSE(camera->deviceOn);
    EXPECT_FALSE(editor->hugeIconView()->hasSource());
    EXPECT_EQ(previewColour(), QColor(Qt::red));
    EXPECT_TRUE(editor->sureBtn()->isEnabled());

    // Again: confirming while the camera runs uploads the earlier shot.
    click(editor->reUploadBtn());
    camera->finishOpen();
    // No frame has come since the restart, so what can be confirmed is still the red shot.
    EXPECT_TRUE(editor->sureBtn()->isEnabled());
    click(editor->sureBtn());
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_EQ(uploaded.first().pixelColor(0, 0), QColor(Qt::red));
}

// Opening the device is answered later than it is asked for, so a stop can come in between. The
// last request has to win, whichever order the answers arrive in.
TEST_F(AvatarEditorTest, StopBeforeThePendingStartWins)
{
    click(editor->cameraChoiceBtn());
    click(editor->backBtn());
    // The device opens after the teacher went back.
    camera->finishOpen();
    // The late answer finds the source stopped and must not turn the device on again, or the
    // camera would run with no page showing it.
    EXPECT_EQ(camera->state(), CameraFrameSource::State::stopped);
    EXPECT_FALSE(camera->deviceOn);
    EXPECT_FALSE(editor->hugeIconView()->hasSource());
    // A frame that arrives after the stop is dropped for the live picture and for the still alike.
    camera->push(solidImage(Qt::red));
    EXPECT_TRUE(camera->previewFrame().isNull());
    EXPECT_TRUE(camera->stillFrame().isNull());

    // A start after the stop is not undone by the stale answer.
    click(editor->cameraChoiceBtn());
    camera->finishOpen();
    EXPECT_EQ(camera->state(), CameraFrameSource::State::running);
    EXPECT_TRUE(camera->deviceOn);
}

// Each way out starts with a running camera and must turn it off at once, before the window itself
// is gone.
TEST_F(AvatarEditorTest, EveryWayOutReleasesTheCamera)
{
    const char *ways[] = {"close button", "取消", "返回", "upload", "another editor"};
    for (const char *way : ways) {
        // Four of the five ways end the current editor. After the back button the window stays,
        // and the next way goes on with the same editor.
        if (!window)
            open();
        click(editor->cameraChoiceBtn());
        camera->finishOpen();
        camera->push(solidImage(Qt::red));
        // Without a device that is really on, the check that it is off afterwards would pass for
        // nothing.
        ASSERT_TRUE(camera->deviceOn) << way;
        const QString w = QString::fromUtf8(way);
        if (w == "close button") {
            window->close();
        } else if (w == "取消") {
            click(editor->cancelBtn());
        } else if (w == "返回") {
            click(editor->backBtn());
        } else if (w == "upload") {
            // The shot is confirmed, the camera restarted, then the upload succeeds.
            click(editor->takePhotoBtn());
            click(editor->reUploadBtn());
            camera->finishOpen();
            ASSERT_TRUE(camera->deviceOn);
            click(editor->sureBtn());
            uploadSuccess(QStringLiteral("http://avatars.example/new.jpg"));
        } else {
            // Opening a second editor closes the first. From here editor and window point to the
            // new one.
            open();
        }
        EXPECT_FALSE(camera->deviceOn) << way;
        EXPECT_EQ(camera->state(), CameraFrameSource::State::stopped) << way;
        const bool closes = w != "返回";
        if (!closes) {
            EXPECT_TRUE(window->isVisible());
            continue;
        }
        // After another editor was opened, one window rightly remains, the new one. That is also
        // why its pointer is not awaited to turn null below.
        const qsizetype left = w == "another editor" ? 1 : 0;
        EXPECT_TRUE(waitUntil([&] {
            return WindowRegistry::shared().windows(WindowKind::AvatarEditor).size() == left;
        })) << way;
        if (w != "another editor") {
            EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << way;
        }
    }
}

// The address has to be announced while the editor is still open, and only when the reply carries
// one. The observer runs inside the success callback, so it sees the window as it is at that
// moment.
TEST_F(AvatarEditorTest, SuccessfulUploadAnnouncesBeforeClosing)
{
    chosen = {writePicture(QStringLiteral("me.png"), Qt::green)};
    click(editor->localChoiceBtn());
    decoded();
    QStringList seen;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, NotificationNames::updateUserIconFinish, [&](const Notification &n) {
            seen.append(n.object.toString());
            EXPECT_TRUE(window && window->isVisible()); // still open when announced
        });
    click(editor->sureBtn());
    // The progress box goes up with the click and stays, since the hook gives no answer by itself.
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("头像上传中.."));

    // A reply without an address: overlay gone, nothing announced, still open.
    uploadSuccess(QVariant());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(window->isVisible());

    // The reply without an address has to leave the editor ready for another try. This click
    // stores a new pair of callbacks, and the next line answers the second upload.
    click(editor->sureBtn());
    uploadSuccess(QStringLiteral("http://avatars.example/me.jpg"));
    // The announcement is checked without waiting, because it is made during the callback; the
    // window's destruction follows later and is awaited.
    EXPECT_EQ(seen, QStringList {QStringLiteral("http://avatars.example/me.jpg")});
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
}

// A failure takes the progress box down and puts a notice up, but keeps the picture, so that the
// teacher can simply confirm again.
TEST_F(AvatarEditorTest, FailedUploadLeavesTheEditorUsable)
{
    chosen = {writePicture(QStringLiteral("me.png"), Qt::green)};
    click(editor->localChoiceBtn());
    decoded();
    click(editor->sureBtn());
    ASSERT_TRUE(DJLayerView::instance()->isShowing());
    uploadFailure(QVariant());
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("头像设置失败，请重试"));
    EXPECT_TRUE(editor->sureBtn()->isEnabled());
    EXPECT_EQ(previewColour(), QColor(Qt::green));
    // The second click sends the picture again with nothing chosen in between, which makes two
    // uploads.
    click(editor->sureBtn());
    EXPECT_EQ(uploaded.size(), 2);
}

// Tests the two pictures a source keeps: the still, renewed at most once a second, and the live
// one, replaced by every frame.
TEST(CameraFrameSourceTest, KeepsAtMostOneStillASecond)
{
    FakeFrameSource camera;
    camera.start();
    camera.finishOpen();
    int repaints = 0;
    QObject::connect(&camera, &CameraFrameSource::previewChanged, [&] { ++repaints; });
    // Three frames in one burst, well within a second: the still stays at the first, red, and the
    // live picture ends at the last, blue.
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        camera.push(solidImage(c));
    EXPECT_EQ(camera.stillFrame().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(camera.previewFrame().pixelColor(0, 0), QColor(Qt::blue));
    // The repaint signal goes through the event queue, where the burst shrinks to one; it can be
    // counted only after the queue has run.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(repaints, 1); // one repaint for the burst
    // The still stays after stop; the live picture does not.
    camera.stop();
    EXPECT_EQ(camera.stillFrame().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(camera.previewFrame().isNull());
}

} // namespace

// The upload's answer takes down the editor's own progress box only: a box
// another page showed meanwhile, for its own request, stays.
TEST_F(AvatarEditorTest, AnUploadsAnswerLeavesAnotherPagesProgressBox)
{
    struct Row
    {
        const char *name;
        bool succeeds;
        QVariant value;
    };
    // The three ways an upload can end. Each has its own path through the editor, and each must
    // check whose box is showing before taking it down.
    const Row rows[] = {
        {"set", true, QStringLiteral("http://avatars.example/me.jpg")},
        {"answered without an address", true, QVariant()},
        {"refused", false, QVariant()},
    };
    chosen = {writePicture(QStringLiteral("me.png"), Qt::green)};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh editor each time: a set avatar closes its window.
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            delete w;
        // On the first pass this waits for the editor the fixture opened, later for the one of the
        // row before. Otherwise open() could meet an old editor that is still going away.
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
        open();
        ASSERT_TRUE(editor);
        click(editor->localChoiceBtn());
        decoded();
        ASSERT_TRUE(editor->sureBtn()->isEnabled());
        click(editor->sureBtn());
        ASSERT_TRUE(DJLayerView::instance()->isShowing());

        QWidget page;
        page.resize(400, 300);
        page.show();
        // The progress box is one shared view, so showing it for this page takes it over from the
        // editor while the upload is still unanswered.
        DJLayerView::showStatus(QStringLiteral("加载中"), &page);
        if (row.succeeds)
            uploadSuccess(row.value);
        else
            uploadFailure(row.value);
        EXPECT_TRUE(DJLayerView::instance()->isShowing());
        // That a box is showing is not enough: its parent and text must still be the page's, not a
        // box the editor put up again.
        EXPECT_EQ(DJLayerView::instance()->parentView(), &page);
        EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("加载中"));
        // Taken down before the page, a local of this pass, is destroyed while the box still
        // belongs to it.
        DJLayerView::dismiss();
        DJTipHUD::dismiss();
    }
}
