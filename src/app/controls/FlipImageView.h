#pragma once

#include <QLabel>

// Views with the origin at the top left: Qt's own coordinates, kept as the
// names the canvases and answer sheets use.
class FlipImageView : public QLabel
{
    Q_OBJECT
public:
    explicit FlipImageView(QWidget *parent = nullptr);
    bool isFlipped() const { return true; }
};
