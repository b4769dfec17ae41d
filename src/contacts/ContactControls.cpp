/*
 * Builds ready-styled widgets for the contacts pages and leaves placing them to the caller. The
 * student type button is a plain drop-down from makeDropDown with a smaller font and a click
 * handler added, and fillStudentTypes gives it its entries in a separate call. Nothing is kept
 * here between calls.
 */
#include "contacts/ContactControls.h"

#include "app/controls/CloudTopTabView.h"
#include "app/controls/TextFields.h"
#include "contacts/RowIcons.h"
#include "contacts/model/StudentModel.h"

#include <QLabel>
#include <QLineEdit>

namespace ContactControls {

QLineEdit *makeSearchBar(QWidget *parent)
{
    // The text cursor in the program's orange, as every search field.
    auto *bar = new ColorSearchFieldCell(parent);
    bar->setPlaceholderText(QStringLiteral("   搜索"));
    bar->setFrame(false);
    bar->setStyleSheet(
        QStringLiteral("QLineEdit { background: #f0f1f2; border-radius: 5px; font-size: 12px; }"));
    // Only the focus goes; the typed text stays in the field.
    QObject::connect(bar, &QLineEdit::returnPressed, bar, &QWidget::clearFocus);
    return bar;
}

SelectItemBtn *makeDropDown(QWidget *parent, SelectLocation location, QObject *delegate)
{
    auto *button = new SelectItemBtn(parent);
    button->location = location;
    button->delegate = delegate;
    button->rightImg()->setPixmap(contactImage(QStringLiteral("typeDownArrow")));
    return button;
}

SelectItemBtn *makeStudentTypeButton(QWidget *parent, QObject *delegate)
{
    SelectItemBtn *button = makeDropDown(parent, SelectLocation::left, delegate);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    // The button is also the connection's context, so the handler that captures it cannot outlive
    // it. Buttons taken straight from makeDropDown have no such handler.
    QObject::connect(button, &QPushButton::clicked, button, [button] { button->toggleList(); });
    return button;
}

void fillStudentTypes(SelectItemBtn *button)
{
    QList<SelectItemModel> entries;
    for (const TopStudentTypeEntry &e : topStudentTypeEntries())
        entries.append({e.title, e.id, QString()});
    button->setItems(entries);
}

CloudTopTabView *makeListTabs(
    QWidget *parent, QObject *delegate, int width, const QStringList &titles)
{
    auto *tabs = new CloudTopTabView(parent);
    tabs->resize(width, 24);
    tabs->isNorCorner = true;
    tabs->isFullCorner = false;
    QFont font = tabs->font();
    font.setPixelSize(12);
    tabs->btnFont = font;
    tabs->delegate = delegate;
    // The titles go in last, when the size, corner flags, font and delegate are already set.
    tabs->setItems(titles);
    return tabs;
}

} // namespace ContactControls
