#pragma once

#include "app/controls/SelectItemBtn.h"

#include <QStringList>

class CloudTopTabView;
class QLineEdit;
class QWidget;

// The controls the contacts' pages build alike: the search field, the
// drop-downs and the tab bar over the lists.
//
// Main thread.
namespace ContactControls {

// The grey search field with 12-pixel text; Return ends editing.
QLineEdit *makeSearchBar(QWidget *parent);

// A drop-down with the down arrow that tells `delegate` its choices; opening
// it is the owner's.
SelectItemBtn *makeDropDown(QWidget *parent, SelectLocation location, QObject *delegate);
// The study-state drop-down of the student lists (12-pixel text, opens on a
// click). Its choices come with fillStudentTypes once it is placed.
SelectItemBtn *makeStudentTypeButton(QWidget *parent, QObject *delegate);
void fillStudentTypes(SelectItemBtn *button);

// The tab bar over the lists (telling a CloudTopViewDelegate): 24 high,
// 12-pixel titles, the outer corners rounded.
CloudTopTabView *makeListTabs(
    QWidget *parent, QObject *delegate, int width, const QStringList &titles);

} // namespace ContactControls
