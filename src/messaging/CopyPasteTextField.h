#pragma once

#include <QLineEdit>
#include <QPointer>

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
