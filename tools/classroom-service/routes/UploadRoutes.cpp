// The avatar storage's form upload (TALIRO_UPLOAD_ENDPOINT) and its objects.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/StandInAccounts.h"

#include <QJsonObject>

#include <zlib.h>

namespace {

// One field of the form. The type stays empty when the part has no Content-Type header, and the
// data is kept as raw bytes.
struct FormPart
{
    QByteArray name;
    QByteArray contentType;
    QByteArray data;
};

// A multipart/form-data body split into its parts.
QList<FormPart> parseForm(const RecordedRequest &r)
{
    const QByteArray ct = r.header("Content-Type");
    // Whatever follows "boundary=" is the boundary: "boundary=X1" makes the delimiter "--X1".
    // Without one the list is empty, which the upload handler answers as a missing file.
    const int at = ct.indexOf("boundary=");
    if (at < 0)
        return {};
    const QByteArray delimiter = "--" + ct.mid(at + 9);
    QList<FormPart> parts;
    int pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by two more dashes closes the form.
        if (r.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF
        const int headEnd = r.body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, not to the data, so it is
        // part of the search.
        const int next = r.body.indexOf("\r\n" + delimiter, pos);
        // A part cut off before its closing delimiter is dropped; the parts already read are kept.
        if (headEnd < 0 || next < 0)
            break;
        FormPart part;
        for (const QByteArray &line : r.body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-type:"))
                part.contentType = l.mid(13).trimmed();
            // In 'form-data; name="file"; filename="a.jpg"' the first match is the field's name,
            // and the value runs to the next quote: file.
            const int n = l.indexOf("name=\"");
            if (n >= 0 && l.toLower().startsWith("content-disposition:"))
                part.name = l.mid(n + 6, l.indexOf('"', n + 6) - n - 6);
        }
        part.data = r.body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Skips the line break, so pos stands on the delimiter as the loop expects.
        pos = next + 2;
    }
    return parts;
}

StandInReply rejected(int status, const QString &error)
{
    return StandInReply::json(QJsonObject {{"error", error}}, status);
}

} // namespace

void registerUploadRoutes(ClassroomService &service)
{
    StandInAccounts &accounts = StandInAccounts::of(service);
    StandInHttpServer &http = service.http();

    http.route("POST", "/upload", [&accounts](const RecordedRequest &r) {
        // Of several parts with the same name the last one wins.
        QHash<QByteArray, FormPart> fields;
        for (const FormPart &p : parseForm(r))
            fields.insert(p.name, p);
        const QString token = QString::fromUtf8(fields.value("token").data);
        const QString key = QString::fromUtf8(fields.value("key").data);
        if (!fields.contains("file"))
            return rejected(400, QStringLiteral("file is required"));
        if (!accounts.uploadTokenValid(token))
            return rejected(401, QStringLiteral("bad token"));
        const QByteArray data = fields.value("file").data;
        // The checksum is optional and compared as unsigned decimal text: the bytes "123456789"
        // need "3421780262", which would be negative as a signed 32-bit number.
        if (fields.contains("crc32")) {
            const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0),
                reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
            if (fields.value("crc32").data != QByteArray::number(quint32(crc)))
                return rejected(406, QStringLiteral("crc32 not match"));
        }
        accounts.storeObject(key, data);
        // The hash in the reply is the size in bytes: 2048 bytes give "2048".
        return StandInReply::json(
            QJsonObject {{"key", key}, {"hash", QString::number(data.size())}});
    });

    http.route("GET", "/upload/objects/*", [&accounts](const RecordedRequest &r) {
        // Cutting off the prefix, not taking the last piece, keeps slashes inside a key:
        // "/upload/objects/a/b.jpg" looks up "a/b.jpg".
        const QString key = r.path.mid(QStringLiteral("/upload/objects/").size());
        const auto it = accounts.storedObjects().constFind(key);
        if (it == accounts.storedObjects().cend())
            return rejected(404, QStringLiteral("no such object"));
        StandInReply reply;
        reply.contentType = "image/jpeg";
        reply.body = it.value();
        return reply;
    });
}
