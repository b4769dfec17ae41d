/*
 * Chooses the preview page for a drive record or a chat address and fills the preview window with
 * it. applyRecord goes by the record's type text, applyAddress by the extension found in the
 * address; both set the preview's field first and then call the loader that belongs to it. The two
 * open functions pass these as callbacks to LecturePreviewVC::openInWindow. A false result comes
 * before anything in the preview has been changed.
 */
#include "clouddrive/CloudDriveOpening.h"

#include "api/HttpHandler.h"
#include "core/ServiceEndpoints.h"
#include "courseware/LecturePreviewVC.h"

namespace {

std::optional<QString> text(const QVariantMap &record, const char *key)
{
    const QVariant v = record.value(QLatin1String(key));
    // Only real strings count: a numeric id is treated as missing, not converted.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

// Addresses from a record or a chat open only as web pages.
std::optional<QString> webAddress(const QVariantMap &record, const char *key)
{
    const auto uri = text(record, key);
    if (!uri || !ServiceEndpoints::isWebAddress(QUrl(*uri, QUrl::StrictMode)))
        return std::nullopt;
    return uri;
}

QString q(const QString &value)
{
    // Encoding keeps a value inside its query parameter: "a&b" becomes "a%26b" and cannot start a
    // new one.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool openWith(const std::function<bool(LecturePreviewVC &)> &apply)
{
    return LecturePreviewVC::openInWindow(apply) != nullptr;
}

} // namespace

namespace CloudDriveOpening {

bool applyRecord(const QVariantMap &record, LecturePreviewVC &preview)
{
    const auto type = text(record, "type");
    if (!type)
        return false;
    // The type is searched, not compared whole, and case matters. The first matching branch wins,
    // so the order of the tests is part of the rule.
    const auto has = [&](const char *suffix) { return type->contains(QLatin1String(suffix)); };
    if (has(".kvxcw")) {
        const QVariant kind = record.value(QStringLiteral("coursewareType"));
        // A whole number may arrive as a double, so 1.0 is accepted while 1.5 or a text is
        // refused.
        const bool integer = kind.typeId() == QMetaType::Int || kind.typeId() == QMetaType::LongLong
            || (kind.typeId() == QMetaType::Double && kind.toDouble() == double(kind.toLongLong()));
        const auto id = text(record, "id");
        if (!integer || !id)
            return false;
        // Zero means a courseware and any other number a paper; the same id goes into a different
        // field for each.
        if (kind.toLongLong() != 0) {
            preview.paperId = *id;
            preview.loadPaperPreview();
        } else {
            preview.courseId = *id;
            preview.loadCoursewarePreview();
        }
        return true;
    }
    if (has(".mp3") || has(".mp4") || has(".pdf") || has(".ppt") || has(".diag.report")) {
        const auto uri = webAddress(record, "uri");
        if (!uri)
            return false;
        if (has(".mp3")) {
            preview.soundFile = *uri;
            preview.loadAudioPage();
        } else if (has(".mp4")) {
            preview.videoFile = *uri;
            preview.loadVideoPage();
        } else if (has(".pdf") || has(".ppt") || uri->contains(QLatin1String("https:"))) {
            // A .diag.report comes here only if its address contains "https:"; otherwise it takes
            // the non-SSL loader below. The pdf and ppt types come here either way.
            preview.documentTitle = text(record, "name").value_or(QString());
            preview.documentFileUrl = *uri;
            preview.loadDocumentPreview();
        } else {
            preview.nonSSLDocumentFileUrl = *uri;
            preview.loadNonSSLDocument();
        }
        return true;
    }
    if (has(".diag.subject")) {
        const auto id = text(record, "id");
        const QVariant pages = record.value(QStringLiteral("page"));
        // An empty page list is refused because first() below needs an element.
        if (!id || pages.typeId() != QMetaType::QVariantList || pages.toList().isEmpty())
            return false;
        const auto address = [&](const QVariant &page) {
            return HttpRequest::shared().diagnoseBasePicURL() + QStringLiteral("hworkSubjectId=")
                + q(page.toString()) + QStringLiteral("&homeworkId=") + q(*id);
        };
        preview.urlImages = address(pages.toList().first());
        preview.index = 0;
        preview.loadImagePages();
        // The array is rebuilt from all pages, the first included, so entry 0 equals urlImages and
        // fits index 0. Clearing first keeps pages of an earlier record out.
        preview.imgURLArr.clear();
        for (const QVariant &page : pages.toList())
            preview.imgURLArr.append(address(page));
        return true;
    }
    return false; // ".hw" and anything else
}

bool applyAddress(const QString &address, LecturePreviewVC &preview)
{
    if (!ServiceEndpoints::isWebAddress(QUrl(address, QUrl::StrictMode)))
        return false;
    // The upper-case copy serves the tests only; the preview gets the address as it came, since
    // paths can be case-sensitive. The extension may stand anywhere, so "a.pptx" and "a.pdf?v=1"
    // both open as documents.
    const QString upper = address.toUpper();
    if (upper.contains(QLatin1String(".PPT")) || upper.contains(QLatin1String(".PDF"))) {
        preview.documentFileUrl = address;
        preview.loadDocumentPreview();
    } else if (upper.contains(QLatin1String(".MP3"))) {
        preview.soundFile = address;
        preview.loadAudioPage();
    } else if (upper.contains(QLatin1String(".MP4"))) {
        preview.videoFile = address;
        preview.loadVideoPage();
    } else {
        // An address with no known extension is refused, even if it is a valid web address.
        return false;
    }
    return true;
}

bool openDriveFile(const QVariantMap &record)
{
    return openWith([&](LecturePreviewVC &p) { return applyRecord(record, p); });
}

bool openIMFileByURL(const QString &address)
{
    return openWith([&](LecturePreviewVC &p) { return applyAddress(address, p); });
}

} // namespace CloudDriveOpening
