/*
 * Builds the canvas ids of question pages and pictures and tests keys and question types from the
 * arguments alone; a page id is the picture id of the same page and key plus a status suffix.
 */
#include "homework/model/HomeworkPages.h"

namespace HomeworkPages {

QString pageId(qint64 page, const QString &key, ProtoMsg::HomeworkStatus status)
{
    const QChar suffix
        = status == ProtoMsg::HOMEWORK_STATUS_DOING ? QLatin1Char('0') : QLatin1Char('1');
    // Page 3 with key "ab" gives "3@ab#0" while doing and "3@ab#1" otherwise.
    return pictureCid(page, key) + QLatin1Char('#') + suffix;
}

QString pictureCid(qint64 page, const QString &key)
{
    return QString::number(page) + QLatin1Char('@') + key;
}

bool isUsableKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (c == QLatin1Char('@') || c == QLatin1Char('#') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isChoiceQuestion(qint32 subjectTypeId)
{
    return subjectTypeId == 1 || subjectTypeId == 2 || subjectTypeId == 10 || subjectTypeId == 11;
}

} // namespace HomeworkPages
