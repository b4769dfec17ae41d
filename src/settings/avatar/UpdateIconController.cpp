/*
 * Runs the avatar editor: a page to choose between disk and camera, then a preview page. Both
 * routes end in the still image held by the preview, and the confirm button reads it back from
 * there for the upload. Decoding a file and uploading finish later through callbacks, so a choice
 * counter drops reads that have been overtaken and a guarded pointer covers an editor that is
 * gone. The camera is attached to the preview only after it reports its start, and is detached
 * whenever it is closed.
 */
#include "settings/avatar/UpdateIconController.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ImageHelpers.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "login/AvatarUpload.h"
#include "settings/avatar/IconPreview.h"
#include "settings/camera/DeviceCameraFrameSource.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace {
const QColor kAccent(248, 84, 21);

// One set of hooks for all editors, built at first use.
UpdateIconController::Hooks &hooks()
{
    static UpdateIconController::Hooks h;
    return h;
}

CameraFrameSource *makeFrameSource(QObject *parent)
{
    if (hooks().frameSource)
        return hooks().frameSource(parent);
    return new DeviceCameraFrameSource(parent);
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

QColor lightGrey()
{
    QColor c(Qt::lightGray);
    c.setAlphaF(0.8f);
    return c;
}
} // namespace

void UpdateIconController::setHooks(Hooks h)
{
    // The whole set is replaced, so a member left empty here loses an earlier override too.
    hooks() = std::move(h);
}

// Only the last part of the path is tested, so a folder named "png" does not make its files
// pictures. This is a first sieve by name; whether the content is a picture is settled when it is
// decoded.
bool UpdateIconController::nameLooksLikePicture(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(QLatin1String("jpg")) || name.contains(QLatin1String("jpeg"))
        || name.contains(QLatin1String("png"));
}

UpdateIconController::UpdateIconController(QWidget *parent)
    : BaseSubTabVC(parent)
{
    // The size must be set before setupUI, which computes its geometry from width() and height().
    resize(548, 478);
    setupUI();
    titleLabel()->setText(QStringLiteral("设置头像"));
    titleLabel()->setTextColor(Qt::white);
    // Lifts the title above the accent bar that setupUI has put in the same window.
    titleLabel()->raise();
}

UpdateIconController::~UpdateIconController()
{
    // The device is released on every way out, the window's close included.
    if (m_camera)
        m_camera->stop();
}

QPushButton *UpdateIconController::makeButton(
    const QString &title, int tag, QWidget *parent, int width)
{
    auto *button = new QPushButton(title, parent);
    // importPhotoAction and sureOrCancelAction tell their senders apart by this property, not by
    // the pointer or the title.
    button->setProperty("tag", tag);
    button->setFixedSize(width, 30);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(248,84,21); color: white; border: none; "
                       "border-radius: 5px; }"
                       "QPushButton:disabled { background: rgba(248,84,21,0.45); }"));
    return button;
}

void UpdateIconController::setupUI()
{
    m_titleBackV = new QWidget(this);
    m_titleBackV->setAutoFillBackground(true);
    QPalette pal = m_titleBackV->palette();
    pal.setColor(QPalette::Window, kAccent);
    m_titleBackV->setPalette(pal);
    m_titleBackV->setGeometry(0, 0, width(), 30);

    m_pages = new QStackedWidget(this);
    // In the 548 x 478 editor the pages are 528 x 438, starting right below the 30 high accent
    // bar.
    m_pages->setGeometry(10, 30, width() - 20, height() - 40);
    const int pageWidth = m_pages->width();

    // The choice page.
    m_pageFirstV = new QWidget;
    auto *box = new QWidget(m_pageFirstV);
    box->setObjectName(QStringLiteral("frameBox"));
    box->setStyleSheet(QStringLiteral("#frameBox { border: 1px solid %1; }")
                           .arg(lightGrey().name(QColor::HexArgb)));
    box->setGeometry(10, 10, pageWidth - 20, m_pages->height() - 80);
    auto *choices = new QWidget(m_pageFirstV);
    // Centres the row of buttons: x is (528 - 280) / 2 = 124 and y is (438 - 40) / 2 = 199.
    choices->setGeometry((pageWidth - 280) / 2, (m_pages->height() - 40) / 2, 280, 40);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    m_localBtn = makeButton(QStringLiteral("本地图片"), localTag, choices, 100);
    m_cameraBtn = makeButton(QStringLiteral("自拍图片"), cameraTag, choices, 100);
    row->addStretch();
    row->addWidget(m_localBtn);
    row->addWidget(m_cameraBtn);
    row->addStretch();
    auto *hint = new TextLabel(m_pageFirstV);
    hint->setText(QStringLiteral("选择本地图片或使用像头拍摄\n仅支持JPG、PNG"));
    hint->setTextColor(lightGrey());
    QFont font = hint->font();
    font.setPixelSize(14);
    hint->setFont(font);
    hint->setAlignment(Qt::AlignCenter);
    // QRect::bottom() is the last row inside the rectangle, here 199 + 40 - 1 = 238, so the hint
    // starts at 239, directly under the buttons.
    hint->setGeometry(0, choices->geometry().bottom() + 1, pageWidth, 40);
    connect(m_localBtn, &QPushButton::clicked, this, [this] { importPhotoAction(m_localBtn); });
    connect(m_cameraBtn, &QPushButton::clicked, this, [this] { importPhotoAction(m_cameraBtn); });

    // The preview page.
    m_pageSecondV = new QWidget;
    m_hugeIconView = new IconPreview(m_pageSecondV);
    m_hugeIconView->setGeometry(10, 10, 507, 358);
    m_reUploadBtn = makeButton(QStringLiteral("重新上传"), otherTag, m_pageSecondV, 90);
    m_reUploadBtn->move(10, 373);
    m_backBtn = makeButton(QStringLiteral("返回"), otherTag, m_pageSecondV, 90);
    m_backBtn->move(10, 408);
    m_takePhotoBtn = makeButton(QStringLiteral("拍照"), otherTag, m_pageSecondV, 90);
    // Centred under the 507 wide preview: 10 + 417 / 2 = 218 in whole numbers.
    m_takePhotoBtn->move(10 + (507 - 90) / 2, 373);
    connect(m_reUploadBtn, &QPushButton::clicked, this, &UpdateIconController::reUploadAction);
    connect(m_backBtn, &QPushButton::clicked, this, &UpdateIconController::backAction);
    connect(m_takePhotoBtn, &QPushButton::clicked, this, &UpdateIconController::takePhoto);

    m_pages->addWidget(m_pageFirstV);
    m_pages->addWidget(m_pageSecondV);
    m_pages->setCurrentWidget(m_pageFirstV);

    // Over the pages, in the lower right corner.
    m_cancelBtn = makeButton(QStringLiteral("取消"), otherTag, this, 90);
    m_cancelBtn->move(width() - 10 - 90, height() - 10 - 30);
    m_sureBtn = makeButton(QStringLiteral("确定"), sureTag, this, 90);
    m_sureBtn->move(m_cancelBtn->x() - 10 - 90, height() - 10 - 30);
    // Stays off until a picked file or a shot has given the preview a picture.
    m_sureBtn->setEnabled(false);
    connect(m_sureBtn, &QPushButton::clicked, this, [this] { sureOrCancelAction(m_sureBtn); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { sureOrCancelAction(m_cancelBtn); });
    m_sureBtn->raise();
    m_cancelBtn->raise();
}

QWidget *UpdateIconController::currentPage() const
{
    return m_pages->currentWidget();
}

void UpdateIconController::showPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
}

// The disk route turns to the preview page only when a picture has been decoded, so a cancelled or
// refused choice leaves the current page standing. The camera route turns at once, and a sender
// without the local tag, null included, takes it.
void UpdateIconController::importPhotoAction(QPushButton *sender)
{
    if (sender && sender->property("tag").toInt() == localTag) {
        m_takePhotoBtn->hide();
        isSelfie = false;
        m_reUploadBtn->show();
        m_reUploadBtn->setText(QStringLiteral("重新上传"));
        chooseLocalImage([this](const QImage &picture) {
            showPage(m_pageSecondV);
            m_hugeIconView->setImage(picture);
            m_sureBtn->setEnabled(true);
        });
        return;
    }
    // Outdates a disk picture still being decoded, which would otherwise land in the preview
    // during the camera session.
    ++m_choice;
    isSelfie = true;
    m_takePhotoBtn->show();
    m_reUploadBtn->setText(QStringLiteral("重新拍照"));
    // There is nothing to retake yet; takePhoto brings this button back in place of the shutter
    // button.
    m_reUploadBtn->hide();
    showPage(m_pageSecondV);
    openCamera();
}

// A cancelled picker or a refused name returns before the counter is raised, so an earlier read
// still under way keeps its right to arrive.
void UpdateIconController::chooseLocalImage(std::function<void(const QImage &)> chosen)
{
    const QStringList files = runFileChooser(this);
    if (files.isEmpty())
        return;
    // Every selected name must pass, although only the first file is read.
    for (const QString &path : files) {
        if (!nameLooksLikePicture(path)) {
            runAlert(this, QStringLiteral("您选择的不是图片"), QStringLiteral("知道了"));
            return;
        }
    }
    const QString path = files.first();
    // The callback carries this number. With m_choice at 4 the read gets 5; if the teacher goes
    // back meanwhile, the counter becomes 6 and the result is dropped without a message.
    const quint64 choice = ++m_choice;
    // Read away from the window, scaled as it is read: a photo of tens of
    // megapixels is no reason to refuse it, nor to stop the window.
    PictureDecoder::decodeFile(PictureDecoder::Reader::avatar, this, path, kMaxReadSide,
        [this, choice, path, chosen = std::move(chosen)](const PictureDecoder::Decoded &read) {
            if (choice != m_choice)
                return;
            // Named as a picture but none (broken, empty, too large): said,
            // for what it is, rather than the dialog closing on nothing.
            if (!read.ok()) {
                DJTipHUD::showStatus(
                    PictureDecoder::refusalText(read.refusal, QFileInfo(path).fileName()), this, 2);
                return;
            }
            chosen(read.image);
        });
}

// The source is made once and reused, so its started signal is connected once however often the
// camera is reopened. If the factory gives none, nothing is started and the next call tries again.
void UpdateIconController::openCamera()
{
    if (!m_camera) {
        m_camera = makeFrameSource(this);
        if (!m_camera)
            return;
        connect(m_camera, &CameraFrameSource::started, this, [this] {
            // Only a start that was not stopped meanwhile gets here.
            m_hugeIconView->attachSource(m_camera);
        });
    }
    m_camera->start();
}

// Stops the source but keeps the object, so takePhoto can still ask it for a picture and
// openCamera can start it again. With no camera made yet, only the preview is detached.
void UpdateIconController::closeCamera()
{
    if (m_camera)
        m_camera->stop();
    m_hugeIconView->detachSource();
}

// The camera is closed before the shot is read, so this relies on stillFrame() answering after
// stop(). A null still leaves the earlier picture and the confirm button as they were, with the
// retake button offered either way.
void UpdateIconController::takePhoto()
{
    closeCamera();
    m_reUploadBtn->show();
    m_takePhotoBtn->hide();
    const QImage still = m_camera ? m_camera->stillFrame() : QImage();
    if (!still.isNull()) {
        m_hugeIconView->setImage(still);
        m_sureBtn->setEnabled(true);
    }
}

void UpdateIconController::reUploadAction()
{
    if (isSelfie) {
        m_reUploadBtn->hide();
        m_takePhotoBtn->show();
        openCamera();
        return;
    }
    // The preview page is already showing and the first picture has enabled the confirm button, so
    // only the image needs replacing.
    chooseLocalImage([this](const QImage &picture) { m_hugeIconView->setImage(picture); });
}

void UpdateIconController::backAction()
{
    // Without this a read finishing after the return would turn the page back to the preview. The
    // preview keeps its image, and disabling the confirm button keeps that image from being
    // uploaded from the choice page.
    ++m_choice;
    showPage(m_pageFirstV);
    m_sureBtn->setEnabled(false);
    closeCamera();
}

void UpdateIconController::sureOrCancelAction(QPushButton *sender)
{
    if (sender && sender->property("tag").toInt() == sureTag) {
        const QImage picture = m_hugeIconView->image();
        if (!picture.isNull())
            startUpload(picture);
        return;
    }
    // Closing the windows below can lead to windowWillClose, which repeats this clearing; each
    // step allows being run twice.
    ++m_choice;
    m_hugeIconView->setImage(QImage());
    m_sureBtn->setEnabled(false);
    closeCamera();
    for (QWidget *window : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
        window->close();
}

void UpdateIconController::windowWillClose()
{
    ++m_choice;
    m_hugeIconView->setImage(QImage());
    m_sureBtn->setEnabled(false);
    closeCamera();
}

// The upload may outlast the editor, so the callbacks hold a QPointer. A success is announced even
// when the editor has gone, and only the steps that touch its widgets are skipped; a failure is
// then not shown at all.
void UpdateIconController::startUpload(const QImage &picture)
{
    DJLayerView::showStatus(QStringLiteral("头像上传中.."), this);
    QPointer<UpdateIconController> self(this);
    // Only the editor's own box: another page may show one of its own by now.
    auto success = [self](const QVariant &value) {
        if (self)
            DJLayerView::dismissFrom(self);
        // Only a string is taken as the new address; with another type nothing is announced and
        // the editor stays open.
        if (value.typeId() != QMetaType::QString)
            return;
        NotificationCenter::defaultCenter().post(
            NotificationNames::updateUserIconFinish, value.toString());
        if (self) {
            self->m_hugeIconView->setImage(QImage());
            self->m_sureBtn->setEnabled(false);
            self->closeCamera();
        }
        for (QWidget *window : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            window->close();
    };
    auto failure = [self](const QVariant &) {
        if (!self)
            return;
        DJLayerView::dismissFrom(self);
        // Replaces a network notice shown just before: the teacher must learn
        // that the avatar was not set.
        DJTipHUD::showInstead(QStringLiteral("头像设置失败，请重试"), self, 2);
    };
    if (hooks().upload)
        hooks().upload(picture, success, failure);
    else
        uploadHeadImageToCloudStorage(picture, success, failure);
}
