/*
 * Checks the settings file's place and permissions, what absent keys read as, and which values
 * outlast a reopening of the store. Preferences::shared() is one object for all the tests, so the
 * fixture empties it around each of them. StoredCredentials is tested on top of the same store,
 * and its results are compared with the raw keys underneath.
 */
#include "core/Preferences.h"
#include "core/StoredCredentials.h"

#include <QFileInfo>
#include <gtest/gtest.h>

class PreferencesTest : public ::testing::Test
{
protected:
    // Clearing here as well as in TearDown covers values left by a run that stopped midway.
    void SetUp() override { Preferences::shared().clearForTesting(); }
    void TearDown() override { Preferences::shared().clearForTesting(); }
};

TEST_F(PreferencesTest, FileIsOwnerOnlyAndUnderTheConfigFolder)
{
    auto &prefs = Preferences::shared();
    prefs.setValue(QStringLiteral("secret-token"), PrefKeys::userToken);
    const QFileInfo info(prefs.fileName());
    EXPECT_TRUE(info.exists());
    EXPECT_TRUE(
        prefs.fileName().endsWith(QStringLiteral("/.config/TaliroTeacher/TaliroTeacher.ini")))
        << prefs.fileName().toStdString();
    // The mask holds read and write for the user, the group and others, so equality demands that
    // the user has both and nobody else has either. Execute bits lie outside the mask and are not
    // checked.
    EXPECT_EQ(info.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ReadUser | QFile::WriteUser),
        QFile::ReadUser | QFile::WriteUser);
}

TEST_F(PreferencesTest, AbsentKeysReadAsZeroValuesAndAbsentValueRemoves)
{
    auto &prefs = Preferences::shared();
    EXPECT_FALSE(prefs.value(PrefKeys::userId).isValid());
    EXPECT_TRUE(prefs.stringForKey(PrefKeys::userId).isNull());
    EXPECT_FALSE(prefs.boolForKey(PrefKeys::mirrorMode));
    EXPECT_EQ(prefs.integerForKey(PrefKeys::chosenDefinition), 0);
    EXPECT_EQ(prefs.floatForKey(PrefKeys::penWeight), 0.0);

    prefs.setValue(QStringLiteral("42"), PrefKeys::userId);
    EXPECT_EQ(prefs.stringForKey(PrefKeys::userId), QStringLiteral("42"));
    // The value stored just before makes the removal visible; a key never written would read as
    // invalid anyway.
    prefs.setValue(QVariant(), PrefKeys::userId);
    EXPECT_FALSE(prefs.value(PrefKeys::userId).isValid());
}

TEST_F(PreferencesTest, TypedValuesAndAccountListSurviveReopening)
{
    auto &prefs = Preferences::shared();
    prefs.setBool(true, PrefKeys::localMicClosed);
    prefs.setInteger(480, PrefKeys::chosenDefinition);
    prefs.setFloat(2.5, PrefKeys::penWeight);
    prefs.setValue(QStringLiteral("王老师"), PrefKeys::userName);
    const QVariantList accounts {
        QVariantMap {{"name", "t001"}, {"password", ""}, {"userType", "2"}},
        QVariantMap {{"name", "t002"}, {"password", ""}, {"userType", "3"}},
    };
    // The list is compared whole after reopening, so the order of the accounts and their empty
    // passwords must come back unchanged.
    prefs.setValue(accounts, PrefKeys::accoutArr);

    prefs.reopenForTesting();

    EXPECT_TRUE(prefs.boolForKey(PrefKeys::localMicClosed));
    EXPECT_EQ(prefs.integerForKey(PrefKeys::chosenDefinition), 480);
    EXPECT_DOUBLE_EQ(prefs.floatForKey(PrefKeys::penWeight), 2.5);
    EXPECT_EQ(prefs.stringForKey(PrefKeys::userName), QStringLiteral("王老师"));
    EXPECT_EQ(prefs.value(PrefKeys::accoutArr).toList(), accounts);
}

// "Not stored" is the absent key; a stored empty text is stored. Clearing
// removes the key, and what was stored is read back after a restart.
TEST_F(PreferencesTest, StoredCredentialsTellAbsentFromEmpty)
{
    auto &prefs = Preferences::shared();
    EXPECT_EQ(StoredCredentials::token(), std::nullopt);
    EXPECT_EQ(StoredCredentials::userId(), std::nullopt);

    StoredCredentials::setToken(QStringLiteral("tk+1/="));
    StoredCredentials::setUserId(QString(""));
    prefs.reopenForTesting();
    EXPECT_EQ(StoredCredentials::token(), QStringLiteral("tk+1/="));
    // QString's == takes null and empty as equal, but an empty optional never equals a contained
    // value, so this still fails if the stored empty text came back as absent.
    EXPECT_EQ(StoredCredentials::userId(), QString(""));
    EXPECT_EQ(prefs.stringForKey(PrefKeys::userToken), QStringLiteral("tk+1/="));

    StoredCredentials::setToken(std::nullopt);
    StoredCredentials::setUserId(std::nullopt);
    // Asking the store itself shows that the key is gone, not merely left with an empty text.
    EXPECT_FALSE(prefs.value(PrefKeys::userToken).isValid());
    EXPECT_FALSE(prefs.value(PrefKeys::userId).isValid());
    EXPECT_EQ(StoredCredentials::token(), std::nullopt);
}
