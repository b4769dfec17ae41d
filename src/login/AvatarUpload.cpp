/*
 * Turns a picture into a JPEG and carries it through three steps that each wait for the one
 * before: fetch a key and token, upload the bytes, then record the resulting key with the service.
 * The caller's two callbacks are passed along the chain, and whichever step ends it calls one of
 * them.
 */
#include "login/AvatarUpload.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/upload/FormUploadClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

QByteArray avatarJpegData(const QImage &picture)
{
    // A null picture and a failed encoding both return an empty array, so callers cannot tell them
    // apart.
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(30);
    // JPEG has no alpha: flatten onto white rather than black.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block destroys the painter, and so ends the painting, before the writer reads
        // the image.
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    if (!writer.write(flat))
        return {};
    return bytes;
}

void uploadHeadImageToCloudStorage(
    const QImage &picture, HttpCallback success, HttpCallback failure)
{
    const QByteArray body = avatarJpegData(picture);
    UploadOption option;
    option.mimeType = QStringLiteral("image/jpeg");
    option.params = {{QStringLiteral("x:foo"), QStringLiteral("fooval")}};
    option.checkCrc = true;

    const QVariant orgId = Preferences::shared().value(PrefKeys::orgId);
    // The body and callbacks are captured by value because the replies may come after this
    // function has returned. An unset orgId is sent as an empty string.
    HttpRequest::shared().getQiniuToken(
        {{QStringLiteral("orgId"), orgId.isValid() ? orgId.toString() : QString()}},
        [body, option, success, failure](const QVariant &data) {
            const QVariantMap map = data.toMap();
            const QVariant key = map.value(QStringLiteral("key"));
            const QVariant token = map.value(QStringLiteral("token"));
            if (key.typeId() != QMetaType::QString || token.typeId() != QMetaType::QString) {
                HttpRequest::call(failure);
                return;
            }
            // One client per upload, gone when it completes.
            auto *client = new FormUploadClient(QCoreApplication::instance());
            client->put(body, key.toString(), token.toString(), option,
                [client, success, failure](
                    const UploadResponseInfo &info, const QString &, const QVariantMap &resp) {
                    // The client is still running this callback, so it is deleted from the event
                    // loop rather than at once.
                    client->deleteLater();
                    consoleLog(QStringLiteral("qiniuInfo:") + info.description());
                    consoleLog(QStringLiteral("qiniuInfo:")
                        + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(resp))
                                                .toJson(QJsonDocument::Compact)));
                    const QVariant newKey = resp.value(QStringLiteral("key"));
                    // The key recorded is the one in the storage's answer, not the one requested,
                    // so an upload reported as fine but without a text key counts as failed.
                    if (!info.isOK() || newKey.typeId() != QMetaType::QString) {
                        HttpRequest::call(failure);
                        return;
                    }
                    HttpRequest::shared().setHeadImageUrl(newKey.toString(), success, failure);
                });
        },
        failure);
}
