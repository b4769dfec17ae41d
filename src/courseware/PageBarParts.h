#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the page bars of the document windows and of the homework window
// have in common: the orange text buttons, the "/n" count and the page
// field, and how a page number given as a float is taken.
//
// Main thread.
namespace PageBarParts {

// A flat orange text button, 12 pixels, that takes no focus.
QPushButton *pageButton(QWidget *parent, const QString &title);

// The whole number of a float truncated toward zero; none when it is not
// finite or outside the integer range.
std::optional<int> wholeNumber(float value);

// The count left-aligned and the page field centred without a frame, both
// in the count's font at 12 pixels.
void styleCount(
    QLabel *count, const QString &countStyle, QLineEdit *field, const QString &fieldStyle);

// The end of editing of a page field reported only after the teacher
// edited it: editingFinished also comes when the field merely loses focus
// after the owner set the page.
class TypedEdits : public QObject
{
    Q_OBJECT
public:
    TypedEdits(QLineEdit *field, std::function<void()> ended);
    void markEdited() { m_edited = true; }

private:
    bool m_edited = false;
};

} // namespace PageBarParts
