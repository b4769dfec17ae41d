#pragma once

#include <initializer_list>

#include "app/controls/CloseButton.h"

#include <QList>
#include <QPointer>
#include <optional>

// One choice of a drop-down.
struct SelectItemModel
{
    QString title;
    QString id;
    QString segmentCourseId;
};

// A tag telling an owner's drop-downs apart; it places nothing.
enum class SelectLocation { left = 0, middle = 1, right = 2, top = 3, bottom = 4 };
std::optional<SelectLocation> selectLocationFromRaw(qint64 raw);

class SelectItemBackDelegate
{
public:
    virtual ~SelectItemBackDelegate() = default;
    virtual void didSelectItem(const QString &title, SelectLocation location, const QString &id)
        = 0;
};

// The list of choices, shown directly below its selector, inside its
// selector's window only.
class SelectTableView : public QWidget
{
    Q_OBJECT
public:
    explicit SelectTableView(QWidget *parent = nullptr);
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One item of the list.
class ChooseItemBtn : public CloseButton
{
    Q_OBJECT
public:
    explicit ChooseItemBtn(QWidget *parent = nullptr);
    QString btnID;
    QString segmentCourseId;
};

// The program's drop-down selector: a dark flat button showing the current
// choice with an arrow, and its list placed in the button's parent right
// below it, one button height per item. Opening and closing the list is the
// owner's: it shows `selectTable()` on a click and hides the others.
class SelectItemBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit SelectItemBtn(QWidget *parent = nullptr);

    bool open = false;
    QString id;
    QString segmentCourseId;
    SelectLocation location = SelectLocation::left;
    // Weak; an object that implements SelectItemBackDelegate.
    QPointer<QObject> delegate;
    QList<SelectItemModel> allItems;
    QColor chooseColor;

    // Fills the drop-down; the button must already have a parent.
    void setItems(const QList<SelectItemModel> &items);
    // No choices: the first title again, no id, an empty drop-down.
    void clearItems();
    void itemChoose(ChooseItemBtn *item);

    // The owner's press on the button: a closed drop-down opens, an open one
    // closes. A list hidden without the flag (new items hide it) is closed,
    // so the press after a reload opens it rather than being swallowed.
    void toggleList();
    void closeList();
    // The same, among drop-downs of which one is open at a time: the others
    // of the group (this one may be among them) close first.
    void toggleListAmong(std::initializer_list<SelectItemBtn *> group);

    SelectTableView *selectTable();
    QLabel *rightImg() const { return m_rightImg; }
    QList<ChooseItemBtn *> itemButtons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placeTable();
    // The list lives in the selector's parent, from when there is one.
    void adoptTable();
    // Escape, pressed in this window while the list is open, closes it.
    void watchEscape();
    bool escapeClosesList(QObject *watched, QEvent *event);
    SelectTableView *m_selectTable = nullptr;
    bool m_watchingEscape = false;
    QLabel *m_rightImg;
};
