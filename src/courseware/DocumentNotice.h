#pragma once

#include <QString>

class QLabel;
class QWidget;

// A line of grey text across a document window's page (a page that failed,
// a document with nothing to show); the mouse goes through it to the canvas
// below, which keeps its pen.
QLabel *makeDocumentNotice(const QString &text, QWidget *parent);
