#pragma once

#include "api/HttpHandler.h"
#include "app/shell/BaseSubTabVC.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>

class CameraFrameSource;
class IconPreview;
class QPushButton;
class QStackedWidget;

// The avatar editor (548 x 478): a choice page (a picture from disk or a
// shot from the camera) and a preview page; "确定" uploads the previewed
// picture whole and announces the new address with "updateUserIconFinish".
class UpdateIconController : public BaseSubTabVC
{
    Q_OBJECT
public:
    explicit UpdateIconController(QWidget *parent = nullptr);
    ~UpdateIconController() override;

    enum Tag { sureTag = 10, otherTag = 11, localTag = 100, cameraTag = 101 };

    bool isSelfie = false;

    QWidget *titleBackV() const { return m_titleBackV; }
    QWidget *pageFirstV() const { return m_pageFirstV; }
    QWidget *pageSecondV() const { return m_pageSecondV; }
    QWidget *currentPage() const;
    QPushButton *sureBtn() const { return m_sureBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *reUploadBtn() const { return m_reUploadBtn; }
    QPushButton *backBtn() const { return m_backBtn; }
    QPushButton *takePhotoBtn() const { return m_takePhotoBtn; }
    QPushButton *localChoiceBtn() const { return m_localBtn; }
    QPushButton *cameraChoiceBtn() const { return m_cameraBtn; }
    IconPreview *hugeIconView() const { return m_hugeIconView; }
    // The camera, made on first use; none before.
    CameraFrameSource *camera() const { return m_camera; }

    void importPhotoAction(QPushButton *sender);
    void reUploadAction();
    void takePhoto();
    void backAction();
    void sureOrCancelAction(QPushButton *sender);

    // What the window's close runs, whatever closes it.
    void windowWillClose();

    // Lets the teacher choose a picture on disk and reads it on the decoding
    // thread; chosen gets it unless the choice was dropped meanwhile (back,
    // the camera, another choice, the window closed). A file that is no
    // picture, or cannot be read, is told and chosen not called.
    void chooseLocalImage(std::function<void(const QImage &)> chosen);
    // The side an avatar is read at, at most: more than any avatar shows.
    static constexpr int kMaxReadSide = 2048;
    void openCamera();
    void closeCamera();
    void startUpload(const QImage &picture);

    // The outside world, replaceable by tests.
    using FrameSourceFactory = std::function<CameraFrameSource *(QObject *parent)>;
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    using Alert = std::function<void(QWidget *parent, const QString &text, const QString &button)>;
    using Uploader = std::function<void(const QImage &, HttpCallback, HttpCallback)>;
    struct Hooks
    {
        FrameSourceFactory frameSource;
        FileChooser chooseFiles;
        Alert alert;
        Uploader upload;
    };
    // Empty members fall back to the program's own.
    static void setHooks(Hooks hooks);
    // "jpg", "jpeg" or "png" anywhere in the file's name, in lower case.
    static bool nameLooksLikePicture(const QString &path);

private:
    void setupUI();
    void showPage(QWidget *page);
    QPushButton *makeButton(const QString &title, int tag, QWidget *parent, int width);

    QWidget *m_titleBackV = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_pageFirstV = nullptr;
    QWidget *m_pageSecondV = nullptr;
    QPushButton *m_sureBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_reUploadBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_takePhotoBtn = nullptr;
    QPushButton *m_localBtn = nullptr;
    QPushButton *m_cameraBtn = nullptr;
    IconPreview *m_hugeIconView = nullptr;
    CameraFrameSource *m_camera = nullptr;
    // Bumped by every choice and every way out: a read for an older one is
    // dropped.
    quint64 m_choice = 0;
};
