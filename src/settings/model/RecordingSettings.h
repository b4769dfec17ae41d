#pragma once

#include <QString>
#include <QStringList>

// The two class-recording choices of the settings page, kept in the user
// defaults where the recording launcher reads them.
//
// Main thread.
namespace RecordingSettings {

// The pop-up's first item, which stands for the default.
inline const QString definitionPrompt = QStringLiteral("请选择录屏分辨率");
// The prompt, then "720p", "600p", "480p", "360p".
QStringList definitionTitles();
// "720p" 720 … "360p" 360; the prompt and anything else 720.
int definitionForTitle(const QString &title);
// The item that shows a stored value: "<value>p", "720p" for 0 (absent).
QString titleForDefinition(qint64 stored);

bool hardwareEncoderForced();
void setHardwareEncoderForced(bool forced);
qint64 chosenDefinition();
void setChosenDefinition(int definition);

} // namespace RecordingSettings
