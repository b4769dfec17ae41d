/*
 * Splits the students into one list per study state up front, so that choosing a filter only picks
 * a list and a search only scans that one. The lists share the same records, but a status changed
 * later moves nobody until keepStudents runs again.
 */
#include "contacts/model/StudentsByState.h"

void StudentsByState::keepStudents(const QList<StudentModelPtr> &students)
{
    studentArr = students;
    readingStuArr.clear();
    finishedStuArr.clear();
    withdrawStuArr.clear();
    for (const StudentModelPtr &s : students) {
        // The pointer is followed unchecked, so the list must hold no null entries.
        if (!s->status)
            continue;
        switch (*s->status) {
        case StudyState::withdrawn:
            withdrawStuArr.append(s);
            break;
        case StudyState::finished:
            finishedStuArr.append(s);
            break;
        case StudyState::studying:
            readingStuArr.append(s);
            break;
        default:
            break;
        }
    }
}

// "102" selects `reading`; "abc" fails to parse and "105" parses but names no type, so both leave
// studentType alone.
void StudentsByState::chooseStudentType(const QString &id)
{
    bool ok = false;
    if (const auto type = topStudentTypeFromRaw(id.toLongLong(&ok)); ok && type)
        studentType = *type;
}

QList<StudentModelPtr> StudentsByState::studentsMatching(const QString &text) const
{
    // A pointer spares copying the list; allStudents falls to the default and keeps the full one.
    const QList<StudentModelPtr> *list = &studentArr;
    switch (studentType) {
    case TopStudentType::reading:
        list = &readingStuArr;
        break;
    case TopStudentType::finished:
        list = &finishedStuArr;
        break;
    case TopStudentType::withDraw:
        list = &withdrawStuArr;
        break;
    default:
        break;
    }
    if (text.isEmpty())
        return *list;
    const QString needle = text.toLower();
    QList<StudentModelPtr> matches;
    for (const StudentModelPtr &s : *list)
        if (s->name.toLower().contains(needle))
            matches.append(s);
    return matches;
}
