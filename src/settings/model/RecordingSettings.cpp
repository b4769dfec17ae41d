/*
 * Translates between the pop-up's titles and the stored line count, and reads and writes both
 * recording choices through Preferences.
 */
#include "settings/model/RecordingSettings.h"

#include "core/Preferences.h"

namespace RecordingSettings {

QStringList definitionTitles()
{
    return {definitionPrompt, QStringLiteral("720p"), QStringLiteral("600p"),
        QStringLiteral("480p"), QStringLiteral("360p")};
}

int definitionForTitle(const QString &title)
{
    // Only an exact match counts, so "480p" gives 480 while "480" falls to the default.
    for (int value : {720, 600, 480, 360})
        if (title == QStringLiteral("%1p").arg(value))
            return value;
    return 720;
}

QString titleForDefinition(qint64 stored)
{
    // The value is not checked against the list: 500 gives "500p", which is no item of
    // definitionTitles, so the caller must cope with a title it can't find.
    return QStringLiteral("%1p").arg(stored == 0 ? 720 : stored);
}

bool hardwareEncoderForced()
{
    return Preferences::shared().boolForKey(PrefKeys::forced_HardwareEncoder);
}

void setHardwareEncoderForced(bool forced)
{
    // Every write is synchronised at once by the store.
    Preferences::shared().setBool(forced, PrefKeys::forced_HardwareEncoder);
}

qint64 chosenDefinition()
{
    return Preferences::shared().integerForKey(PrefKeys::chosenDefinition);
}

void setChosenDefinition(int definition)
{
    Preferences::shared().setInteger(definition, PrefKeys::chosenDefinition);
}

} // namespace RecordingSettings
