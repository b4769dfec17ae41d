/*
 * Serves student records as the rows of a list view and handles the check box at a row's right
 * edge. A press in that box runs from hits.press through rightBtnAction, which flips the flag on
 * the record, to studentCheckChanged, which copies it to rows with the same id, signals a repaint
 * and calls studentChecked. Icon and check image names are worked out from the record on each
 * data() call.
 */
#include "contacts/StudentListTableAdapter.h"

#include "app/helpers/ColorHelper.h"
#include "contacts/ContactRows.h"
#include "contacts/RowIcons.h"

namespace {

// The title gives up 110 pixels: 50 before it and 60 after it for the check box. At width 300 it
// runs from 50 to 240 and the box starts at 275; below 110 its width stays 0.
ContactRows::Layout studentRowLayout(int width)
{
    ContactRows::Layout l;
    l.height = 40;
    l.icon = QRect(5, 5, 30, 30);
    l.iconRadius = 15;
    l.title = QRect(50, 5, qMax(0, width - 110), 30);
    l.check = QRect(width - 25, 10, 15, 15);
    l.titleColor = QColor(0x33, 0x33, 0x33);
    return l;
}

QString statusIcon(const StudentModelPtr &s)
{
    return s->status == StudyState::finished ? QStringLiteral("onlineIcon")
                                             : QStringLiteral("offlineIcon");
}

} // namespace

StudentListTableAdapter::StudentListTableAdapter(ContactListView *tableView)
    : ContactListAdapter(tableView, studentRowLayout, Reports::newRow)
{
    tableView->hits.press = [this](const QModelIndex &index, const QPoint &inRow) {
        const StudentModelPtr s = items.value(index.row());
        if (!s || !s->hasRightBtn || !m_tableView)
            return false;
        // The box moves with the width, so the layout is worked out again from the viewport, which
        // leaves out the scroll bar.
        if (!studentRowLayout(m_tableView->viewport()->width()).check.contains(inRow))
            return false;
        // A press on a fixed box changes nothing in rightBtnAction, yet true is still returned, so
        // the row is not selected.
        rightBtnAction(index.row());
        return true;
    };
    repaintOnPictures();
}

void StudentListTableAdapter::selectFirstRow()
{
    if (items.isEmpty())
        return;
    // The first student is the chosen one, as if clicked: what acts on the
    // choice acts on the student shown, and a click on that row is no news.
    choose(0);
    if (myClosure)
        myClosure(seletItem);
}

void StudentListTableAdapter::rightBtnAction(int row)
{
    const StudentModelPtr s = items.value(row);
    // A fixed box ("checkExisted") cannot be toggled.
    if (!s || !s->hasRightBtn || s->btnNotEnabled)
        return;
    s->rightChecked = !s->rightChecked;
    studentCheckChanged(s);
}

void StudentListTableAdapter::studentCheckChanged(const StudentModelPtr &student)
{
    if (!student)
        return;
    // The same person may be listed twice; students without an id are
    // nobody in particular and never match each other.
    const QString id = student->id.value_or(QString());
    for (const StudentModelPtr &s : std::as_const(items)) {
        if (!s)
            continue;
        // With ids 7, 8, 7, checking the first row checks the third too; the pointer test covers a
        // record without an id.
        if (s == student || (!id.isEmpty() && s->id.value_or(QString()) == id))
            s->rightChecked = student->rightChecked;
    }
    // Matching rows can lie anywhere, so the whole list is announced; an empty one has no last
    // index.
    if (!items.isEmpty())
        emit dataChanged(index(0), index(int(items.size()) - 1));
    if (studentChecked)
        studentChecked(student);
}

QString StudentListTableAdapter::iconNameFor(const StudentModelPtr &s)
{
    if (!s || !s->headImageUrl)
        return QStringLiteral("defaultStudent");
    if (!contactPictures().accepts(*s->headImageUrl))
        return statusIcon(s);
    const RowPictures::Picture p = contactPictures().picture(*s->headImageUrl, 30);
    switch (p.state) {
    case RowPictures::State::loaded:
        return QStringLiteral("picture");
    case RowPictures::State::failed:
        return QStringLiteral("defaultStudent");
    default:
        return statusIcon(s);
    }
}

QString StudentListTableAdapter::checkImageFor(const StudentModelPtr &s)
{
    if (!s || !s->hasRightBtn)
        return QString();
    // Tested before rightChecked: a fixed box shows the same image whether checked or not.
    if (s->btnNotEnabled)
        return QStringLiteral("checkExisted");
    return s->rightChecked ? QStringLiteral("savePwd") : QStringLiteral("unsavePwd");
}

QVariant StudentListTableAdapter::data(const QModelIndex &index, int role) const
{
    const StudentModelPtr s = items.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return s ? s->name : QString();
    case ContactRows::iconNameRole:
        return iconNameFor(s);
    case ContactRows::checkImageRole:
        return checkImageFor(s);
    case ContactRows::recordRole:
        return QVariant::fromValue(s);
    case Qt::DecorationRole:
        return rowIcon(iconNameFor(s), s ? s->headImageUrl.value_or(QString()) : QString(), 30);
    default:
        return QVariant();
    }
}
