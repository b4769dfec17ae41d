#pragma once

class CloseButton;
class QWidget;

// The small outlined "刷新" button of the diagnostic and attachment windows.
CloseButton *makeRefreshButton(QWidget *parent);
