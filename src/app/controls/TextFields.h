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

// The password field; the platform refuses to copy or cut its text.
class CopyPasteSecureField : public QLineEdit
{
    Q_OBJECT
public:
    explicit CopyPasteSecureField(QWidget *parent = nullptr);
};

// Focuses the field, selects its whole text and colours its cursor.
void selectAllWithCursorColor(QLineEdit *field, const QColor &color);
