#include "app/shell/CanvasTextEditor.h"

CanvasTextEditor::CanvasTextEditor(QWidget *parent)
    : QLineEdit(parent)
{
}

CanvasTextEditor::~CanvasTextEditor() = default;
