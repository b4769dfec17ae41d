/*
 * Builds the classroom's document rows from two sources: nativeList reads a lesson's details, and
 * items reads a JSON array from a reply. Both type a teaching file by its address through
 * typeOfAddress, and items falls back to typeOfFileName when the address yields nothing. The
 * functions share no state, and bad input leads to an empty list, an empty type or a mostly blank
 * row rather than an error.
 */
#include "courseware/model/LessonDocuments.h"

#include <QJsonArray>

namespace LessonDocuments {

QString typeOfAddress(const QString &url)
{
    // The search is case-sensitive and looks anywhere in the address, so a query after the
    // extension does no harm: "a/b.pptx?v=2" gives ".ppt", while "B.PDF" gives none. With two
    // suffixes present, the earlier one in this list wins.
    for (const char *suffix : {".ppt", ".pdf", ".mp3", ".mp4"}) {
        if (url.contains(QLatin1String(suffix)))
            return QLatin1String(suffix);
    }
    return {};
}

QString typeOfFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // mid(dot) keeps the dot, so "Notes.PDF " becomes ".pdf" and compares directly with the
    // suffixes below.
    const QString suffix = fileName.mid(dot).trimmed().toLower();
    if (suffix == QLatin1String(".pptx"))
        return QStringLiteral(".ppt");
    for (const char *known : {".ppt", ".pdf", ".mp3", ".mp4"}) {
        if (suffix == QLatin1String(known))
            return suffix;
    }
    return {};
}

QList<DocuModelPtr> nativeList(const std::optional<ScheduleDetailmodel> &lesson)
{
    QList<DocuModelPtr> list;
    if (!lesson)
        return list;
    const auto named = [](const std::optional<QString> &name) {
        return name && !name->isEmpty() ? *name : QStringLiteral("未知");
    };
    if (lesson->coursewareType) {
        // Kind 0 takes name and id from the courseware fields, 2 and 3 from the paper fields;
        // another value, such as 1, adds no row.
        const qint64 kind = *lesson->coursewareType;
        if (kind == 0) {
            auto d = std::make_shared<DocuModel>();
            d->type = QStringLiteral(".kvxcw");
            d->fileName = named(lesson->coursewareName);
            d->fileID = lesson->coursewareId.value_or(QString());
            d->coursewareType = ProtoMsg::COURSEWARE_TYPE_STANDARD;
            list.append(d);
        } else if (kind == 2 || kind == 3) {
            auto d = std::make_shared<DocuModel>();
            d->type = QStringLiteral(".kvxcw");
            d->fileName = named(lesson->paperName);
            d->fileID = lesson->paperId.value_or(QString());
            d->coursewareType = ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER;
            list.append(d);
        }
    }
    for (const QVariant &element : lesson->liveTeachFileList.value_or(QVariantList())) {
        auto d = std::make_shared<DocuModel>();
        if (element.typeId() == QMetaType::QVariantMap) {
            const QVariantMap m = element.toMap();
            const auto text = [&m](const char *key, QString &into) {
                const QVariant v = m.value(QLatin1String(key));
                if (v.typeId() == QMetaType::QString)
                    into = v.toString();
            };
            text("fileName", d->fileName);
            text("fileUrl", d->fileUrl);
            text("id", d->fileID);
            const QVariant status = m.value(QStringLiteral("fileStatus"));
            bool ok = false;
            const qint64 n = status.toLongLong(&ok);
            // A status sent as text, such as "1", would convert as well, so the type check is what
            // keeps it out.
            if (ok && status.typeId() != QMetaType::QString)
                d->fileStatus = n;
            d->type = typeOfAddress(d->fileUrl);
        }
        list.append(d);
    }
    return list;
}

QList<DocuModelPtr> items(const QJsonValue &reply)
{
    QList<DocuModelPtr> list;
    if (!reply.isArray())
        return list;
    for (const QJsonValue &v : reply.toArray()) {
        auto d = std::make_shared<DocuModel>(v);
        d->type = typeOfAddress(d->fileUrl);
        // Files served from an address without an extension still say
        // what they are by their name.
        if (d->type.isEmpty())
            d->type = typeOfFileName(d->fileName);
        list.append(d);
    }
    return list;
}

} // namespace LessonDocuments
