/*
 * Gives the contacts tab two callbacks, one creating a student's error page and one loading grade
 * courses, which ignores pages of another type.
 */
#include "homework/errorbook/ErrorBook.h"

#include "contacts/ContactsLinks.h"
#include "homework/errorbook/StudentErrorVC.h"

void ErrorBook::install()
{
    ContactsLinks::setErrorBook({
        [](const StudentModelPtr &student, QWidget *tab) -> BaseHistoryVC * {
            return new StudentErrorVC(student, tab);
        },
        [](BaseHistoryVC *page) {
            if (auto *book = qobject_cast<StudentErrorVC *>(page))
                book->loadGradeCourses();
        },
    });
}
