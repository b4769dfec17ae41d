#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

// A text field whose text cursor is drawn in its own colour (the program's
// orange by default), as the search and login fields show it.
class ColorSearchFieldCell : public QLineEdit
{
    Q_OBJECT
public:
    explicit ColorSearchFieldCell(QWidget *parent = nullptr);
    QColor cursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_cursorColor;
};

// The same for a password.
class ColorSecureSearchFieldCell : public ColorSearchFieldCell
{
    Q_OBJECT
public:
    explicit ColorSecureSearchFieldCell(QWidget *parent = nullptr);
};

// The chat input bar's side of its input field.
class ChatTextViewDelegate
{
public:
    virtual ~ChatTextViewDelegate() = default;
    // The chat's input field became first responder.
    virtual void textFieldDidBecomeActive() = 0;
};

class ChatInputBar
{
public:
    virtual ~ChatInputBar() = default;
    virtual ChatTextViewDelegate *delegate() const = 0;
};

// The chat input field: tells its input bar's delegate each time it takes
// the focus. Select all, copy, paste and cut are the field's own shortcuts.
class CopyPasteTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit CopyPasteTextField(QWidget *parent = nullptr);
    // The input bar holding the field (a `ChatInputBar`); weak.
    QPointer<QObject> cpTxtDelegate;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// The password field; the platform refuses to copy or cut its text.
class CopyPasteSecureField : public QLineEdit
{
    Q_OBJECT
public:
    explicit CopyPasteSecureField(QWidget *parent = nullptr);
};

// Focuses the field, selects its whole text and colours its cursor.
void selectAllWithCursorColor(QLineEdit *field, const QColor &color);
