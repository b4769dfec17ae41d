/*
 * Feeds the list of chosen members and turns a press on a row's remove button into a call of
 * studentItemRemove. The layout and the hit test share removeButtonRect, so the button reacts
 * where it is placed. Nothing here shortens items.
 */
#include "contacts/ChooseStudentAdapter.h"

#include "contacts/ContactRows.h"

namespace {

ContactRows::Layout chosenRowLayout(int width)
{
    ContactRows::Layout l;
    l.height = 40;
    // The name stops 60 before the trailing edge, clear of the button.
    l.title = QRect(0, 8, qMax(0, width - 60), 30);
    l.check = ChooseStudentAdapter::removeButtonRect(width);
    l.titleColor = QColor(Qt::darkGray);
    return l;
}

} // namespace

ChooseStudentAdapter::ChooseStudentAdapter(ContactListView *tableView)
    : ContactListAdapter(tableView, chosenRowLayout, Reports::newRow)
{
    tableView->hits.press = [this](const QModelIndex &index, const QPoint &inRow) {
        if (!m_tableView || !removeButtonRect(m_tableView->viewport()->width()).contains(inRow))
            return false;
        rightBtnAction(index.row());
        return true;
    };
}

QRect ChooseStudentAdapter::removeButtonRect(int rowWidth)
{
    // 10 of margin and 15 of button: a row 300 wide has it at x 275 to 289, while the name ends
    // before 240.
    return QRect(rowWidth - 10 - 15, 10, 15, 15);
}

void ChooseStudentAdapter::rightBtnAction(int row)
{
    // value() gives a null member for a row outside the list, so nothing is reported then.
    const StudentModelPtr member = items.value(row);
    if (member)
        studentCheckChanged(member);
}

void ChooseStudentAdapter::studentCheckChanged(const StudentModelPtr &student)
{
    if (studentItemRemove)
        studentItemRemove(student);
}

QVariant ChooseStudentAdapter::data(const QModelIndex &index, int role) const
{
    const StudentModelPtr s = items.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return s ? s->name : QString();
    case ContactRows::checkImageRole:
        return s ? QStringLiteral("closeBtn") : QString();
    case ContactRows::recordRole:
        return QVariant::fromValue(s);
    case Qt::SizeHintRole:
        return QSize(0, 40);
    default:
        return QVariant();
    }
}
