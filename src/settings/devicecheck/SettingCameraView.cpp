/*
 * Shows the camera's picture, takes the user's answer and uploads the last still. startCapture()
 * makes the frame source on first use; its previewChanged signal leads to frameArrived(), which
 * repaints the preview and keeps the newest still in image. An answer sets the result fields,
 * calls nextBtnCallBack, stops the camera and then sends the still. The upload's address arrives
 * later in fileSaveURL, so result() can change after the answer.
 */
#include "settings/devicecheck/SettingCameraView.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "settings/camera/CameraFrameSource.h"
#include "settings/devicecheck/DeviceCheckMedia.h"
#include "settings/devicecheck/DeviceCheckStep.h"

#include <QBuffer>
#include <QPainter>

namespace {

// The live picture, filling its area and cropped rather than letterboxed.
class CameraPreview : public QWidget
{
public:
    explicit CameraPreview(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setFrame(const QImage &frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With no frame nothing is painted, and the placeholder label underneath shows through.
        if (m_frame.isNull())
            return;
        QPainter painter(this);
        // A 640 × 480 frame in the 400 × 200 area scales to 400 × 300; its top lands at -50, so 50
        // pixels are cut above and below.
        const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
            scaled.width(), scaled.height());
        painter.setClipRect(rect());
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

} // namespace

using namespace DeviceCheckStep;

SettingCameraView::SettingCameraView(QWidget *parent)
    : QWidget(parent)
{
    setUpPage(this);
    setupUI();
}

SettingCameraView::~SettingCameraView()
{
    // Runs while the child widgets still exist, since stopCapture() also clears the preview.
    stopCapture();
}

void SettingCameraView::setupUI()
{
    cameraTips = caption(this, QStringLiteral("摄像头:"));
    cameraTips->setGeometry(10, 10, 70, 30);
    cameraList = deviceNameLine(this, QStringLiteral("未检测到摄像头"));
    cameraList->setObjectName(QStringLiteral("cameraList"));

    const QRect pictureArea(50, 50, 500 - 100, 200);
    cameraDefaultView = new QLabel(this);
    cameraDefaultView->setAlignment(Qt::AlignCenter);
    cameraDefaultView->setStyleSheet(QStringLiteral("background: black;"));
    cameraDefaultView->setPixmap(
        QPixmap(QStringLiteral(":/images/noCamera.png"))
            .scaled(pictureArea.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    cameraDefaultView->setGeometry(pictureArea);
    // Created after the placeholder with the same geometry, so it lies on top of it.
    cameraView = new CameraPreview(this);
    cameraView->setObjectName(QStringLiteral("cameraView"));
    cameraView->setGeometry(pictureArea);

    visitableBtn = yesButton(this, QStringLiteral("可以看到"));
    unVisitableBtn = noButton(this, QStringLiteral("不可以看到"));
    connect(visitableBtn, &QPushButton::clicked, this, [this] { nextAction(0); });
    connect(unVisitableBtn, &QPushButton::clicked, this, [this] { nextAction(1); });
}

void SettingCameraView::startCapture()
{
    const DeviceCheckMedia &media = DeviceCheckMedia::current();
    const QString name = media.cameraName();
    m_deviceName = name;
    if (!name.isEmpty())
        cameraList->setText(name);
    // Made once and reused, so the signal is connected only once; the view owns it as its parent.
    if (!m_session) {
        m_session = media.makeCamera(this);
        connect(
            m_session, &CameraFrameSource::previewChanged, this, &SettingCameraView::frameArrived);
    }
    // Every start opens the device afresh.
    m_session->stop();
    // start() does nothing unless the source is stopped, hence the stop() before it.
    m_session->start();
}

void SettingCameraView::stopCapture()
{
    if (!m_session)
        return;
    m_session->stop();
    // Cleared after the stop: a repaint still queued then finds the source stopped and emits
    // nothing, so no old frame returns. The still in image is kept for the upload.
    static_cast<CameraPreview *>(cameraView)->setFrame(QImage());
}

bool SettingCameraView::isCapturing() const
{
    // A camera still opening counts as capturing too.
    return m_session && m_session->state() != CameraFrameSource::State::stopped;
}

void SettingCameraView::frameArrived()
{
    if (!m_session)
        return;
    static_cast<CameraPreview *>(cameraView)->setFrame(m_session->previewFrame());
    // The source takes a new still at most once a second, so several previews in a row may bring
    // the same one.
    const QImage still = m_session->stillFrame();
    if (!still.isNull())
        image = still;
}

// Tag 0 means the picture was seen, 1 that it was not. Only 0 with a camera present passes;
// without a camera both answers fail, with the missing camera as the reason.
void SettingCameraView::nextAction(int tag)
{
    // Without a camera the step failed, whatever was seen (a test picture
    // stands in for the missing device).
    const bool found = !DeviceCheckMedia::current().cameraName().isEmpty();
    checkResult = tag == 0 && found;
    checkResultStr = checkResult ? QStringLiteral("正常") : QStringLiteral("异常");
    checkResultReason = !found ? QStringLiteral("未检测到摄像头")
        : checkResult          ? QStringLiteral("能看见")
                               : QStringLiteral("不能看见");
    // The result fields are set by now, so the callback can read them. It must leave this view
    // alive, as the steps below still use it.
    if (nextBtnCallBack)
        nextBtnCallBack();
    stopCapture();
    uploadSnapshot();
}

void SettingCameraView::uploadSnapshot()
{
    // No frame ever came, so there is nothing to send and fileSaveURL stays as it was.
    if (image.isNull())
        return;
    const QString userId = StoredCredentials::userId().value_or(QString());
    if (userId.isEmpty()) {
        consoleLog(QStringLiteral("camera snapshot not uploaded: no user id"));
        return;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG") || jpeg.isEmpty())
        return;
    // The view may be gone when the answer comes; both callbacks check for that.
    QPointer<SettingCameraView> self(this);
    // The address of an earlier picture is not this answer's.
    fileSaveURL.clear();
    HttpRequest::QuietScope quiet;
    HttpRequest::shared().uploadDeviceImage(
        jpeg, {{QStringLiteral("userId"), userId}}, MimeType::ImageJpeg,
        [self](const QString &address) {
            if (self)
                self->fileSaveURL = address;
        },
        [self](const QVariant &) {
            // The report would go without the picture: the teacher hears it.
            if (self)
                DJTipHUD::showStatus(QStringLiteral("摄像头画面上传失败"), self->window(), 2);
        });
}
