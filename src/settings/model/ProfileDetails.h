#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What the personal page shows of the stored login. A value that is absent
// or not a text is nothing; the page decides what an empty row shows.
struct ProfileDetails
{
    std::optional<QString> userName;
    std::optional<QString> account;
    QString gender; // "男" or "女", see genderText
    std::optional<QString> mobile;
    std::optional<QString> orgName;
    std::optional<QString> schoolKey;

    // Reads the keys written at login.
    static ProfileDetails fromPreferences();
    // "男" for exactly "male" and for no text at all; "女" for any other text.
    static QString genderText(const QVariant &stored);
    // The value when it is a text.
    static std::optional<QString> text(const QVariant &stored);
};
