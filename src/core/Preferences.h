#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The persistent user-defaults store: an INI file under the XDG config
// folder ("TaliroTeacher/TaliroTeacher.ini"), readable by its owner only.
// Every write is synchronised at once. Absent keys read as their zero value.
//
// Main thread (QSettings itself is thread-safe; we add no lock).
class Preferences
{
public:
    static Preferences &shared();

    QSettings &defaults() { return *m_defaults; }

    QVariant value(const QString &key) const;
    // An invalid (absent) value removes the key.
    void setValue(const QVariant &value, const QString &key);

    // Typed accessors over the same store.
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double floatForKey(const QString &key) const;
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setFloat(double value, const QString &key);

    // Writes without the immediate synchronisation (the one launch-time write).
    void setValueWithoutSync(const QVariant &value, const QString &key);

    QString fileName() const;

    // Tests: drop every key, and re-open the store after HOME/XDG changed.
    void clearForTesting();
    void reopenForTesting();

private:
    Preferences();
    void open();
    void sync();

    std::unique_ptr<QSettings> m_defaults;
};

// The user-defaults keys of the whole program.
namespace PrefKeys {
inline const QString userId = QStringLiteral("userId");
inline const QString userToken = QStringLiteral("userToken");
inline const QString userName = QStringLiteral("userName");
inline const QString account = QStringLiteral("account");
inline const QString gender = QStringLiteral("gender");
inline const QString mobile = QStringLiteral("mobile");
inline const QString orgName = QStringLiteral("orgName");
inline const QString orgId = QStringLiteral("orgId");
inline const QString schoolKey = QStringLiteral("schoolKey");
inline const QString loginUserType = QStringLiteral("loginUserType");
inline const QString accoutArr = QStringLiteral("accoutArr");
inline const QString IsTestEnvi = QStringLiteral("IsTestEnvi");
inline const QString kTXYSigId = QStringLiteral("kTXYSigId");
inline const QString imSig = QStringLiteral("imSig");
inline const QString channelKey = QStringLiteral("channelKey");
inline const QString localMicClosed = QStringLiteral("localMicClosed");
inline const QString localCameraClosed = QStringLiteral("localCameraClosed");
inline const QString mirrorMode = QStringLiteral("mirrorMode");
inline const QString chooseColor = QStringLiteral("chooseColor");
inline const QString fillColor = QStringLiteral("fillColor");
inline const QString penWeight = QStringLiteral("penWeight");
inline const QString CurStudentName = QStringLiteral("CurStudentName");
inline const QString recordingNewMethod = QStringLiteral("recordingNewMethod");
inline const QString forced_HardwareEncoder = QStringLiteral("forced_HardwareEncoder");
inline const QString force_resolution360p = QStringLiteral("force_resolution360p");
inline const QString chosenDefinition = QStringLiteral("chosenDefinition");
inline const QString screenshotArea = QStringLiteral("screenshotArea");
inline const QString localOrCloudFile = QStringLiteral("localOrCloudFile");
inline const QString NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints
    = QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints");
} // namespace PrefKeys
