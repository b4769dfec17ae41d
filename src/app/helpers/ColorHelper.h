#pragma once

#include <QColor>
#include <QString>

// The program's colours: the hex-text parser the pages write their colours
// in, the integer forms the canvas messages carry, and the named colours.
// Pure functions; every call builds a new colour.
namespace ColorHelper {

// "#RRGGBB" or "0xRRGGBB" (lower-case x only). Any other text, or a digit
// part that is not all hexadecimal, gives white. The digits are read as one
// 32-bit number (saturating at 0xFFFFFFFF) whose top byte is dropped, so
// "#FFFF1900" is opaque red-orange and "#FFF" is (0, 15, 255). Always opaque;
// `alpha` is accepted for the callers' sake and ignored.
QColor fromHexStringWithHex(const QString &hex, float alpha = 1.0f);

// 0xAARRGGBB, alpha taken from the top byte (0 gives a transparent colour);
// `alpha` is ignored.
QColor fromHexWithHex(quint32 value, float alpha = 1.0f);

// 0xRRGGBB; the top byte is ignored; always opaque.
QColor colorFromInt(qint32 value);

// Named colours (the fixed variants: the program ignores the desktop's
// accent colour so every machine looks the same).
QColor listBackground();
QColor primaryText();
QColor secondaryText();
QColor tertiaryText();
QColor primary();
QColor toolbarTint();
QColor toolbarTintActive();
QColor sectionHeaderBackground();
QColor darkText();
QColor selection();
QColor darkWindowBackground();
QColor avatarBorder();
QColor darkTitlebarBackground();
QColor prefsPrimaryText();
QColor prefsSecondaryText();
QColor prefsTertiaryText();
QColor errorText();
QColor auxWindowBackground();
QColor darkGridColor();
QColor baseBackColor(); // the accent orange of selections, cursors and primary buttons
QColor appGreenColor();
QColor barBackColor();
QColor titleBgColor();
QColor settingBgColor();
QColor settingTipDetailsColor();
QColor selectButtonTextColor();
QColor settingWarningColor();
QColor versionBgColor();
QColor tableBackGroundColor();
QColor playerBuffer();
QColor studyHubRoomAlertBgColor();
QColor stupidGoldenColor();
QColor studyHubCancelBgColr();
QColor studyHubCancelTextColr();
QColor generalTitleColor();
QColor volumeDarkColor();
QColor playerProgress();
QColor highlightedPlayerBorder();

} // namespace ColorHelper
