/*
 * Forwards the parent and defines the destructor out of line.
 */
#include "app/shell/CanvasTextEditor.h"

CanvasTextEditor::CanvasTextEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

CanvasTextEditor::~CanvasTextEditor() = default;
