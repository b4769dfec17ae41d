#include "messaging/CopyPasteTextField.h"

#include "messaging/ChatInputBar.h"

CopyPasteTextField::CopyPasteTextField(QWidget *parent)
    : QLineEdit(parent)
{
}

void CopyPasteTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (auto *bar = dynamic_cast<ChatInputBar *>(cpTxtDelegate.data()))
        if (ChatTextViewDelegate *delegate = bar->delegate())
            delegate->textFieldDidBecomeActive();
}
