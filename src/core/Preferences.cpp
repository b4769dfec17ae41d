/*
 * Keeps the program's settings in one INI file with owner-only permissions. The typed getters read
 * through value() and the typed setters write through setValue(), which syncs after each change.
 * All of them share the one QSettings that open() creates, so the constructor calls open() before
 * anything else can use it.
 */
#include "core/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {
QString settingsPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/TaliroTeacher/TaliroTeacher.ini");
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The type is checked first because toList() also gives an empty list for values that are not
// lists, such as a number.
bool isEmptyList(const QVariant &value)
{
    const int type = value.typeId();
    return (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        && value.toList().isEmpty();
}
} // namespace

Preferences &Preferences::shared()
{
    static Preferences instance;
    return instance;
}

Preferences::Preferences()
{
    open();
}

void Preferences::open()
{
    const QString path = settingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Create the file owner-only before anything is written to it: it holds
    // the access token.
    if (!QFileInfo::exists(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    // Runs for an existing file too, so one left with wider permissions is narrowed before it is
    // opened.
    QFile::setPermissions(path, kOwnerOnly);
    m_defaults = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void Preferences::sync()
{
    m_defaults->sync();
    // Writing may put a new file in place of the old one, so the permissions are set again after
    // each sync.
    QFile::setPermissions(m_defaults->fileName(), kOwnerOnly);
}

QVariant Preferences::value(const QString &key) const
{
    const QVariant v = m_defaults->value(key);
    // How an empty list is kept (see setValueWithoutSync).
    if (v.typeId() == QMetaType::QJsonArray)
        return v.toJsonArray().toVariantList();
    return v;
}

void Preferences::setValue(const QVariant &value, const QString &key)
{
    setValueWithoutSync(value, key);
    sync();
}

// Changes the setting in memory only, so several changes can share one sync(). An invalid or null
// value removes the key.
void Preferences::setValueWithoutSync(const QVariant &value, const QString &key)
{
    if (!value.isValid() || value.isNull())
        m_defaults->remove(key);
    else if (isEmptyList(value))
        // QSettings writes an empty list as "@Invalid()", which the next run
        // reads as absent; an empty JSON array survives the file.
        m_defaults->setValue(key, QVariant(QJsonArray()));
    else
        m_defaults->setValue(key, value);
}

QString Preferences::stringForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : QString();
}

bool Preferences::boolForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return false;
    // INI files give back texts: "true"/"false" and numbers alike.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("no") || s.isEmpty())
        return false;
    // Other text counts as a number: "2" and "0.5" are true, while "0" and text that is no number
    // are false.
    return s.toDouble() != 0.0;
}

qint64 Preferences::integerForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // Text such as "3.7" does not read as a whole number, so it goes through double and is cut to
    // 3; text that is no number gives 0.
    return qint64(v.toDouble());
}

double Preferences::floatForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toDouble() : 0.0;
}

void Preferences::setBool(bool value, const QString &key)
{
    setValue(value, key);
}

void Preferences::setInteger(qint64 value, const QString &key)
{
    setValue(value, key);
}

void Preferences::setFloat(double value, const QString &key)
{
    setValue(value, key);
}

QString Preferences::fileName() const
{
    return m_defaults->fileName();
}

void Preferences::clearForTesting()
{
    m_defaults->clear();
    sync();
}

void Preferences::reopenForTesting()
{
    // The old QSettings goes first, which writes out its pending changes before open() reads the
    // file again.
    m_defaults.reset();
    open();
}
