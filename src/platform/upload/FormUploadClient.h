#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;

// Options of one put.
struct UploadOption
{
    QString mimeType; // of the file part
    QVariantMap params; // custom "x:" fields, sent as they are
    bool checkCrc = true; // send the CRC-32 for the storage to verify
};

// How the put went, as the storage reported it.
struct UploadResponseInfo
{
    int statusCode = 0; // HTTP status; 0 when nothing came back
    QString error; // empty when the storage accepted the object
    bool isOK() const { return statusCode == 200 && error.isEmpty(); }
    QString description() const;
};

// A form upload to the avatar storage (TALIRO_UPLOAD_ENDPOINT) with the
// upload token that the service issues for one object key. One client per
// upload; destroying it drops the pending completion.
//
// Main thread: called there, completes there.
class FormUploadClient : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(
        const UploadResponseInfo &info, const QString &key, const QVariantMap &resp)>;

    explicit FormUploadClient(QObject *parent = nullptr);

    void put(const QByteArray &data, const QString &key, const QString &token,
        const UploadOption &option, Completion completion);

    static quint32 crc32(const QByteArray &data);

private:
    QNetworkAccessManager *m_nam;
};
