#pragma once

#include <QPlainTextEdit>

// The text box a canvas opens for typing (several lines): the whiteboard derives its text
// field from this, so the shared state can hold the one being edited without
// this library linking the whiteboard. At most one is open in the process.
//
// Main thread.
class CanvasTextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    ~CanvasTextEditor() override;

protected:
    explicit CanvasTextEditor(QWidget *parent = nullptr);
};
