#pragma once

#include <QLabel>

// The small hand on a student's tile, blinking while the hand is up.
//
// Main thread.
class CameraHandsupView : public QLabel
{
    Q_OBJECT
public:
    explicit CameraHandsupView(QWidget *parent = nullptr);
    void startBlink();
    // Removes the blink.
    void stopBlink();
    bool isBlinking() const;
};
