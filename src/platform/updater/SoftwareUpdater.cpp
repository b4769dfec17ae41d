/*
 * Asks the update feed for the latest version, compares it with the running one and shows the
 * outcome in a window. checkForUpdates() sends the request and returns; the finished handler later
 * takes one of four paths, each ending in present(), which builds the dialog and emits
 * checkFinished(). The two QPointers hold the state between calls: they clear themselves when the
 * reply or the dialog is deleted, and only then can a new request start.
 */
#include "platform/updater/SoftwareUpdater.h"

#include "core/Log.h"
#include "core/ServiceEndpoints.h"
#include "platform/updater/VersionCompare.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SoftwareUpdater &SoftwareUpdater::sharedUpdater()
{
    // Never deleted, so its network manager is not torn down during static destruction, after the
    // application object has gone.
    static SoftwareUpdater *instance = new SoftwareUpdater;
    return *instance;
}

SoftwareUpdater::SoftwareUpdater()
{
    // A stalled transfer is aborted and ends in the failure window. Without a limit it could keep
    // m_reply set and hold back later checks.
    m_network.setTransferTimeout(kTimeoutMs);
}

QUrl SoftwareUpdater::feedURL() const
{
    if (m_feedURL.isValid())
        return m_feedURL;
    return QUrl(
        ServiceEndpoints::downloadBase() + QStringLiteral("live/versionFile/teacher_update.json"));
}

QString SoftwareUpdater::currentVersion() const
{
    return m_currentVersion.isEmpty() ? QCoreApplication::applicationVersion() : m_currentVersion;
}

void SoftwareUpdater::checkForUpdates(QObject *)
{
    // An open window is brought forward instead of checking again; checkFinished() is not emitted
    // in this case.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    if (m_reply)
        return; // a check is under way; its window follows
    QNetworkRequest request(feedURL());
    // Bypasses any cache, so that a stored feed cannot hide a new version.
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits for the event loop, so the reply stays readable in this handler; m_reply
        // clears once it is gone.
        reply->deleteLater();
        const QString failed = QStringLiteral("无法检查更新");
        if (reply->error() != QNetworkReply::NoError) {
            consoleLog(QStringLiteral("update feed: ") + reply->errorString());
            present(failed, QStringLiteral("请检查网络后重试。"), {}, {});
            return;
        }
        // Text that is not a JSON object gives an empty object, hence an empty version, and ends
        // in the invalid branch below.
        const QJsonObject feed = QJsonDocument::fromJson(reply->readAll()).object();
        const QString version = feed.value(QStringLiteral("version")).toString();
        const QUrl download(feed.value(QStringLiteral("downloadURL")).toString(), QUrl::StrictMode);
        const bool webAddress = ServiceEndpoints::isWebAddress(download);
        if (version.isEmpty() || !webAddress) {
            consoleLog(QStringLiteral("update feed: no version or download address"));
            present(failed, QStringLiteral("更新信息无效。"), {}, {});
            return;
        }
        // Equal counts as up to date, and so does a running version newer than the feed's: 2.2.0
        // against 2.1.9 offers nothing, 2.1.9 against 2.2.0 offers the download.
        if (VersionCompare::compare(currentVersion(), version) >= 0) {
            present(QStringLiteral("已是最新版本"),
                QStringLiteral("当前版本 %1 已是最新版本。").arg(currentVersion()), {}, {});
            return;
        }
        present(QStringLiteral("发现新版本"),
            QStringLiteral("新版本 %1 可以下载了，当前版本 %2。").arg(version, currentVersion()),
            feed.value(QStringLiteral("releaseNotes")).toString(), download);
    });
}

void SoftwareUpdater::present(
    const QString &title, const QString &text, const QString &notes, const QUrl &download)
{
    // Without a parent the dialog owns itself: closing it deletes it, which also clears m_window.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("SoftwareUpdateWindow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("软件更新"));
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), dialog);
    heading->setObjectName(QStringLiteral("title"));
    layout->addWidget(heading);
    auto *message = new QLabel(text, dialog);
    message->setObjectName(QStringLiteral("message"));
    // The message can contain the feed's version text, so markup in it must show as typed.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);
    if (!notes.isEmpty()) {
        // Plain text: the notes come from the network.
        auto *box = new QPlainTextEdit(notes, dialog);
        box->setObjectName(QStringLiteral("releaseNotes"));
        box->setReadOnly(true);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(dialog);
    // Only the new-version path passes an address; the others pass an empty one and get a single
    // button.
    if (download.isValid()) {
        QPushButton *get = buttons->addButton(QStringLiteral("下载"), QDialogButtonBox::AcceptRole);
        get->setObjectName(QStringLiteral("download"));
        buttons->addButton(QStringLiteral("稍后"), QDialogButtonBox::RejectRole);
        // The button box also accepts the dialog on this click, so the window closes whether or
        // not the browser opened.
        connect(get, &QPushButton::clicked, dialog, [download] {
            if (!QDesktopServices::openUrl(download))
                consoleLog(QStringLiteral("cannot open the download address"));
        });
    } else {
        buttons->addButton(QStringLiteral("好"), QDialogButtonBox::AcceptRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Set before the signal, so that a receiver of checkFinished() finds the dialog through
    // window(). show() does not block.
    m_window = dialog;
    dialog->show();
    Q_EMIT checkFinished();
}
