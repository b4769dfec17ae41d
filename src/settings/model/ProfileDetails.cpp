/*
 * Turns stored preference values into the texts of the personal page, with text as the type check
 * that the other functions go through.
 */
#include "settings/model/ProfileDetails.h"

#include "core/Preferences.h"

std::optional<QString> ProfileDetails::text(const QVariant &stored)
{
    // The type is tested first because toString would also convert a number, turning a stored 5
    // into "5".
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return std::nullopt;
}

QString ProfileDetails::genderText(const QVariant &stored)
{
    const auto value = text(stored);
    // An empty stored text still counts as a text, so it falls through to "女".
    if (!value || *value == QLatin1String("male"))
        return QStringLiteral("男");
    return QStringLiteral("女");
}

ProfileDetails ProfileDetails::fromPreferences()
{
    const Preferences &p = Preferences::shared();
    ProfileDetails d;
    d.userName = text(p.value(PrefKeys::userName));
    d.account = text(p.value(PrefKeys::account));
    d.gender = genderText(p.value(PrefKeys::gender));
    d.mobile = text(p.value(PrefKeys::mobile));
    d.orgName = text(p.value(PrefKeys::orgName));
    d.schoolKey = text(p.value(PrefKeys::schoolKey));
    return d;
}
