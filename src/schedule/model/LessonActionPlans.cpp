/*
 * Decides what the lesson buttons open, as addresses, numbered lists and preview requests, and
 * leaves the opening to other code. The list builders filter first and number last, so the numbers
 * have no gaps. The file checks share LessonWindows::isWebAddress, so previewing and playing
 * accept the same kind of address.
 */
#include "schedule/model/LessonActionPlans.h"

#include <QUrl>
#include <algorithm>

std::optional<classBtnType> classBtnTypeFromRaw(qint64 raw)
{
    // The cast relies on the enum's values filling 1 to 10 without gaps; a new button needs this
    // bound moved too.
    if (raw < 1 || raw > 10)
        return std::nullopt;
    return classBtnType(raw);
}

namespace LessonActionPlans {

// No separator is put between the base and the page name, so studyReportURL must bring its own. An
// unset push counts as not pushed. An id "a&b" becomes "a%26b".
QString reportAddress(const QString &studyReportURL, std::optional<bool> push, const QString &id)
{
    return studyReportURL
        + (push == true ? QStringLiteral("studyreport") : QStringLiteral("checkreport"))
        + QStringLiteral("?id=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QList<AIVideoPtr> sortedVideos(const QList<AIVideoPtr> &videos)
{
    QList<AIVideoPtr> out;
    // Null entries must go before the sort, whose comparison dereferences both sides.
    for (const auto &v : videos)
        if (v)
            out.append(v);
    std::stable_sort(out.begin(), out.end(),
        [](const AIVideoPtr &a, const AIVideoPtr &b) { return a->pushDate < b->pushDate; });
    for (int i = 0; i < out.size(); ++i)
        out[i]->index = i + 1;
    return out;
}

QList<AIVideoPtr> coursewareEntries(const ScheduleDetailmodel &lesson)
{
    QList<AIVideoPtr> out;
    // An unset or unknown type returns before the teaching files are read, so they are not listed
    // either. Type 1 passes but adds no entry of its own, only the files.
    if (!lesson.coursewareType || *lesson.coursewareType < 0 || *lesson.coursewareType > 3)
        return out;
    switch (*lesson.coursewareType) {
    case 0:
        out.append(AIVideoDataModel::fileEntry(
            CoursewareType::CoursewareTypeStandard, std::nullopt, lesson.coursewareName));
        break;
    case 2:
        out.append(AIVideoDataModel::fileEntry(
            CoursewareType::CoursewareTypeNormalPaper, std::nullopt, lesson.paperName));
        break;
    case 3:
        out.append(AIVideoDataModel::fileEntry(
            CoursewareType::CoursewareTypeUnstandardizedPaper, std::nullopt, lesson.paperName));
        break;
    default:
        break;
    }
    for (const QVariant &f : lesson.liveTeachFileList.value_or(QVariantList())) {
        if (f.typeId() != QMetaType::QVariantMap)
            continue;
        out.append(AIVideoDataModel::fileEntry(
            CoursewareType::CoursewareTypeUnstandardized, f.toMap(), std::nullopt));
    }
    // Numbering after skipping non-map records keeps it continuous: a paper followed by two valid
    // files and one bad record gives 1, 2, 3.
    for (int i = 0; i < out.size(); ++i) {
        out[i]->index = i + 1;
        out[i]->playVideoOrOpenFile = false;
    }
    return out;
}

std::optional<PreviewRequest> coursewarePreview(const ScheduleDetailmodel &lesson)
{
    // One name of at least two characters is enough to go on. With type 1 or no type the request
    // is then returned with its defaults, which differs from returning nothing.
    if (lesson.coursewareName.value_or(QString()).size() < 2
        && lesson.paperName.value_or(QString()).size() < 2)
        return std::nullopt;
    PreviewRequest r;
    if (lesson.coursewareType == 0) {
        r.kind = PreviewRequest::Kind::Courseware;
        r.value = lesson.coursewareId.value_or(QString());
    } else if (lesson.coursewareType == 2 || lesson.coursewareType == 3) {
        r.kind = PreviewRequest::Kind::Paper;
        r.value = lesson.paperId.value_or(QString());
    }
    return r;
}

PreviewRequest filePreview(const std::optional<QVariantMap> &file)
{
    PreviewRequest r;
    if (!file)
        return r;
    const QVariant url = file->value(QStringLiteral("fileUrl"));
    // A record without an address keeps the window empty.
    if (url.typeId() != QMetaType::QString)
        return r;
    const QString address = url.toString();
    // Only web addresses: a lesson's data must not open local files.
    if (!LessonWindows::isWebAddress(address))
        return r;
    const QVariant converted = file->value(QStringLiteral("convertFileUrlList"));
    // A non-empty converted list wins over the extension, so a converted ".mp4" opens as a
    // document. The extension is searched anywhere in the address and case-sensitively, so text
    // after it, such as a query, does not matter.
    if (converted.typeId() == QMetaType::QVariantList && !converted.toList().isEmpty()) {
        r.kind = PreviewRequest::Kind::Document;
    } else if (address.contains(QStringLiteral(".mp3"))) {
        r.kind = PreviewRequest::Kind::Audio;
    } else if (address.contains(QStringLiteral(".mp4"))) {
        r.kind = PreviewRequest::Kind::Video;
    } else {
        r.kind = PreviewRequest::Kind::Document;
    }
    r.value = address;
    return r;
}

bool isPlayable(const std::optional<QString> &path)
{
    return path
        && (path->contains(QStringLiteral(".mp4")) || path->contains(QStringLiteral(".mp3")))
        && LessonWindows::isWebAddress(*path);
}

} // namespace LessonActionPlans
