#pragma once

#include "contacts/model/StudentModel.h"

#include <QList>

// The teacher's students as the student lists keep them: all of them, the
// same split by study state, and the filter chosen over them.
//
// Main thread.
struct StudentsByState
{
    QList<StudentModelPtr> studentArr;
    QList<StudentModelPtr> finishedStuArr;
    QList<StudentModelPtr> readingStuArr;
    QList<StudentModelPtr> withdrawStuArr;
    TopStudentType studentType = TopStudentType::allStudents;

    // Keeps `students` and splits them by state; those without a state (or
    // with another) are in no state list.
    void keepStudents(const QList<StudentModelPtr> &students);
    // The filter of a drop-down choice's id; another id keeps the filter.
    void chooseStudentType(const QString &id);
    // The students under the chosen filter whose name holds `text`, in any
    // case; all of them for "".
    QList<StudentModelPtr> studentsMatching(const QString &text) const;
};
