#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QDialog>
#include <QNetworkReply>

// What callers use of the update framework.
class Updater
{
public:
    virtual ~Updater() = default;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    // A check that the user asked for: its outcome is always shown.
    virtual void checkForUpdates(QObject *sender) = 0;
};

// The process's update framework. A check reads the update feed, a JSON
// object {"version": text, "downloadURL": text, "releaseNotes": text}, and
// shows its window: the new version with its notes and a button that opens
// the download address in the user's browser, or that the program is up to
// date, or that the check failed. Nothing is downloaded or run here, and only
// http and https addresses are opened.
//
// Main thread.
class SoftwareUpdater : public QObject, public Updater
{
    Q_OBJECT
public:
    static SoftwareUpdater &sharedUpdater();

    // This updater checks only when asked; the switch is kept so that callers
    // can turn automatic checks off as the update flow requires.
    void setAutomaticallyChecksForUpdates(bool on) override { m_automatic = on; }
    bool automaticallyChecksForUpdates() const override { return m_automatic; }
    void checkForUpdates(QObject *sender) override;

    // The feed's address: the download host's "live/versionFile/teacher_update.json"
    // unless set.
    QUrl feedURL() const;
    void setFeedURL(const QUrl &url) { m_feedURL = url; }
    // The running version; the application's version unless set.
    QString currentVersion() const;
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }

    // The window of the last check, while it is shown.
    QDialog *window() const { return m_window; }

    static constexpr int kTimeoutMs = 15'000;

Q_SIGNALS:
    void checkFinished();

private:
    SoftwareUpdater();
    void present(
        const QString &title, const QString &text, const QString &notes, const QUrl &download);

    bool m_automatic = false;
    QUrl m_feedURL;
    QString m_currentVersion;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QPointer<QDialog> m_window;
};
