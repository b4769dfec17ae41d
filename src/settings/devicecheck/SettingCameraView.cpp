#include "settings/devicecheck/SettingCameraView.h"

#include "api/HttpHandler.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "settings/camera/CameraFrameSource.h"
#include "settings/devicecheck/DeviceCheckMedia.h"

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
        if (m_frame.isNull())
            return;
        QPainter painter(this);
        const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
            scaled.width(), scaled.height());
        painter.setClipRect(rect());
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

TextLabel *captionLabel(QWidget *parent, const QString &text)
{
    auto *label = new TextLabel(parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setTextColor(Qt::black);
    label->setText(text);
    return label;
}

} // namespace

SettingCameraView::SettingCameraView(QWidget *parent)
    : QWidget(parent)
{
    resize(500, 420);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setupUI();
}

SettingCameraView::~SettingCameraView()
{
    stopCapture();
}

void SettingCameraView::setupUI()
{
    cameraTips = captionLabel(this, QStringLiteral("摄像头:"));
    cameraTips->setGeometry(10, 10, 70, 30);
    cameraList = captionLabel(this, QStringLiteral("未检测到摄像头"));
    cameraList->setObjectName(QStringLiteral("cameraList"));
    cameraList->setAlignment(Qt::AlignCenter);
    cameraList->setStyleSheet(
        QStringLiteral("border: 0.5px solid lightgray; border-radius: 3px; color: black;"));
    cameraList->setGeometry(100, 10, 500 - 100 - 30, 20);

    const QRect pictureArea(50, 50, 500 - 100, 200);
    cameraDefaultView = new QLabel(this);
    cameraDefaultView->setAlignment(Qt::AlignCenter);
    cameraDefaultView->setStyleSheet(QStringLiteral("background: black;"));
    cameraDefaultView->setPixmap(
        QPixmap(QStringLiteral(":/images/noCamera.png"))
            .scaled(pictureArea.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    cameraDefaultView->setGeometry(pictureArea);
    cameraView = new CameraPreview(this);
    cameraView->setObjectName(QStringLiteral("cameraView"));
    cameraView->setGeometry(pictureArea);

    visitableBtn = new MouseEnterBtn(QStringLiteral("可以看到"), this);
    visitableBtn->setGeometry(100, 420 - 30 - 30, 100, 30);
    unVisitableBtn = new MouseEnterBtn(QStringLiteral("不可以看到"), this);
    unVisitableBtn->setGeometry(500 - 100 - 100, 420 - 30 - 30, 100, 30);
    connect(visitableBtn, &QPushButton::clicked, this, [this] { nextAction(0); });
    connect(unVisitableBtn, &QPushButton::clicked, this, [this] { nextAction(1); });
}

void SettingCameraView::startCapture()
{
    const DeviceCheckMedia &media = DeviceCheckMedia::current();
    const QString name = media.cameraName();
    if (!name.isEmpty())
        cameraList->setText(name);
    if (!m_session) {
        m_session = media.makeCamera(this);
        connect(
            m_session, &CameraFrameSource::previewChanged, this, &SettingCameraView::frameArrived);
    }
    // Every start opens the device afresh.
    m_session->stop();
    m_session->start();
}

void SettingCameraView::stopCapture()
{
    if (!m_session)
        return;
    m_session->stop();
    static_cast<CameraPreview *>(cameraView)->setFrame(QImage());
}

bool SettingCameraView::isCapturing() const
{
    return m_session && m_session->state() != CameraFrameSource::State::stopped;
}

void SettingCameraView::frameArrived()
{
    if (!m_session)
        return;
    static_cast<CameraPreview *>(cameraView)->setFrame(m_session->previewFrame());
    const QImage still = m_session->stillFrame();
    if (!still.isNull())
        image = still;
}

void SettingCameraView::nextAction(int tag)
{
    checkResult = tag == 0;
    checkResultStr = checkResult ? QStringLiteral("正常") : QStringLiteral("异常");
    checkResultReason = checkResult ? QStringLiteral("能看见") : QStringLiteral("不能看见");
    if (nextBtnCallBack)
        nextBtnCallBack();
    stopCapture();
    uploadSnapshot();
}

void SettingCameraView::uploadSnapshot()
{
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
    QPointer<SettingCameraView> self(this);
    HttpRequest::shared().uploadDeviceImage(jpeg, {{QStringLiteral("userId"), userId}},
        MimeType::ImageJpeg, [self](const QString &address) {
            if (self)
                self->fileSaveURL = address;
        });
}
