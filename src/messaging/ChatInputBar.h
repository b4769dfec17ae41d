#pragma once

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
