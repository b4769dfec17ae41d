// "上传日志": the media logs' folder zipped beside it and put into object
// storage with the service's temporary credentials.

#include "settings/devicecheck/SettingsVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/StoredCredentials.h"
#include "platform/objectstorage/OssClient.h"
#include "platform/objectstorage/OssStsUpload.h"
#include "platform/zip/ZipArchive.h"
#include "settings/model/DeviceCheckReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <memory>

namespace {
// Shown alone when the upload was not sent, and as the first half of the message when the token
// request fails with a reason.
const QString kNoCredentials = QStringLiteral("未取得上传凭证");

// Local time to the millisecond, so the two log lines around the compression show how long it
// took.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
} // namespace

// The archive lies beside the log folder and not in it, so it does not become part of what it
// packs. uploadTXLog writes to this path and putLogZip reads from it again, so both must keep
// using this one method.
QString SettingsVC::logZipPath()
{
    return AppFolders::documentsPath() + QLatin1Char('/') + logFolderName()
        + QStringLiteral(".zip");
}

void SettingsVC::uploadlogNow()
{
    uploadTXLog();
}

// Runs in stages: the folder is zipped on a worker thread, zipped() asks for credentials, and
// putLogZip sends the archive. Each stage starts from the callback of the one before, so the main
// thread does not wait.
void SettingsVC::uploadTXLog()
{
    // The disabled button is not enough as a guard, because uploadlogNow is public and can be
    // called without a click.
    if (m_logUploadRunning)
        return;
    // Looked at before logFolderPath, which would make it.
    const QFileInfo folder(
        AppFolders::documentsPath() + QLatin1Char('/') + logFolderName() + QLatin1Char('/'));
    if (!folder.isDir()) {
        DJTipHUD::showStatus(QStringLiteral("您尚未进过课室"), this, 2);
        uploadBtn->setEnabled(true);
        return;
    }
    // From here on the flag, the disabled button and the progress notice belong together. Every
    // way out of the later stages has to reach endLogUpload, or no further upload could start.
    m_logUploadRunning = true;
    uploadBtn->setEnabled(false);
    DJLayerView::showStatus(QStringLiteral("正在上传中..."), this);

    const QString folderPath = AppFolders::logFolderPath(logFolderName());
    const QString zipPath = logZipPath();
    // The archive is written off the main thread; the window stays alive
    // meanwhile and the button stays disabled.
    struct Result
    {
        bool ok = false;
        QString error;
    };
    // Shared by the worker's function and the finished handler, so it outlives whichever ends
    // first. It needs no lock: the worker writes it before finished is emitted, and the handler
    // reads it after.
    auto result = std::make_shared<Result>();
    QThread *worker = QThread::create([folderPath, zipPath, result] {
        // An older archive must never go up in place of this one.
        if (QFileInfo::exists(zipPath) && !QFile::remove(zipPath)) {
            result->error = QStringLiteral("旧的压缩包无法删除");
            consoleLog(QStringLiteral("Could not remove ") + zipPath);
            return;
        }
        consoleLog(QStringLiteral("开始压缩：") + now());
        QString error;
        if (!ZipArchive::createZipFile(zipPath, folderPath, true, false, &error)) {
            consoleLog(QStringLiteral("Creation of ZIP archive failed with error:") + error);
            // A half-written archive is removed, so none is left at the path that is uploaded
            // from.
            QFile::remove(zipPath);
            result->error = error.isEmpty() ? QStringLiteral("压缩失败") : error;
            return;
        }
        consoleLog(QStringLiteral("压缩结束：") + now());
        result->ok = true;
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this as the context object the handler runs on the main thread, where zipped() may
    // touch widgets, and it is dropped if the page is gone.
    connect(
        worker, &QThread::finished, this, [this, result] { zipped(result->ok, result->error); });
    worker->start();
}

void SettingsVC::zipped(bool ok, const QString &error)
{
    if (!ok) {
        finishLogUpload(false, error);
        return;
    }
    const QString userId = StoredCredentials::userId().value_or(QString());
    if (userId.isEmpty()) {
        // Without a user id no object key can be built. This way out shows no failure tip, so it
        // must release the running state itself.
        consoleLog(QStringLiteral("log upload: no user id"));
        endLogUpload();
        return;
    }
    const QString version = QCoreApplication::applicationVersion();
    HttpRequest::shared().getOssStsToken(HttpRequest::guarded(this,
                                             [this, userId, version](const QVariant &data) {
                                                 putLogZip(data.toMap(), userId, version);
                                             }),
        HttpRequest::guarded(this, [this](const QVariant &reason) {
            // No credentials, nothing put: told as a failed put is.
            const QString why = reason.toString();
            finishLogUpload(false,
                why.isEmpty() ? kNoCredentials : kNoCredentials + QStringLiteral("：") + why);
        }));
}

void SettingsVC::putLogZip(const QVariantMap &data, const QString &userId, const QString &version)
{
    // The key takes the time of the put, not the time the archive was made.
    const QString key
        = DeviceCheckReport::logObjectKey(userId, version, QDateTime::currentDateTime());
    client = OssStsUpload::put(
        data, key, logZipPath(), this, [this](const OssStsUpload::Outcome &outcome) {
            // Nothing was sent, so the message names the credentials and outcome.error is not
            // used.
            if (!outcome.sent) {
                finishLogUpload(false, kNoCredentials);
                return;
            }
            finishLogUpload(outcome.ok, outcome.error);
        });
}

// Undoes what uploadTXLog set up, for success and failure alike, and shows no message of its own.
void SettingsVC::endLogUpload()
{
    m_logUploadRunning = false;
    uploadBtn->setEnabled(true);
    DJLayerView::dismissFrom(this);
}

void SettingsVC::finishLogUpload(bool ok, const QString &error)
{
    // The progress notice goes first, so the result tip is not shown together with it.
    endLogUpload();
    if (!ok) {
        DJTipHUD::showStatus(QStringLiteral("上传失败：") + error + QStringLiteral(")"), this, 2);
        consoleLog(QStringLiteral("error:") + error);
        return;
    }
    DJTipHUD::showStatus(QStringLiteral("上传成功"), this, 2);
    consoleLog(QStringLiteral("txtlogUpload succeed"));
}
