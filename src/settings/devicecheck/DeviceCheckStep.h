#pragma once

#include "app/controls/TextLabel.h"
#include "settings/devicecheck/MouseEnterBtn.h"

#include <QWidget>

// What the steps of the device check share: a white 500 × 420 page, black
// 13-pixel captions, the device's name in a framed line at the top, and the
// two answer buttons at the bottom.
//
// Main thread.
namespace DeviceCheckStep {

constexpr int kWidth = 500;
constexpr int kHeight = 420;

void setUpPage(QWidget *page);
TextLabel *caption(QWidget *parent, const QString &text);
// The framed name line to the right of the step's caption.
TextLabel *deviceNameLine(QWidget *parent, const QString &text);
// The yes and no buttons, each buttonWidth wide, 30 above the bottom.
MouseEnterBtn *yesButton(QWidget *parent, const QString &title, int buttonWidth = 100);
MouseEnterBtn *noButton(QWidget *parent, const QString &title, int buttonWidth = 100);

} // namespace DeviceCheckStep
