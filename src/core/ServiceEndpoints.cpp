/*
 * Resolves the addresses of outside services by reading an environment variable on each call and
 * falling back to a built-in default. Nothing is cached, so a changed variable takes effect at the
 * next call. Bases that get a path appended go through withSlash, which lets the page bases join a
 * relative segment straight onto webBase.
 */
#include "core/ServiceEndpoints.h"

#include <QUrl>

namespace {
QString env(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    // A variable that is set but empty counts as unset, so a blank line in a launch script cannot
    // wipe out a default.
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

QString withSlash(QString s)
{
    // Adds the slash only when it is missing, so an override may be written with or without it.
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

quint16 port(const char *name, quint16 fallback)
{
    bool ok = false;
    const uint v = qEnvironmentVariable(name).toUInt(&ok);
    // The range is checked before narrowing: 70000 would otherwise wrap to 4464 in a quint16.
    // Empty or non-numeric text clears ok and yields the fallback, as does 0.
    return ok && v > 0 && v < 65536 ? quint16(v) : fallback;
}

// Production hosts are deployment values, not behaviour.
const QString kApiHost = QStringLiteral("api.taliro-edu.example");
} // namespace

namespace ServiceEndpoints {

QString apiBase()
{
    return withSlash(
        env("TALIRO_API_BASE", QStringLiteral("https://") + kApiHost + QLatin1Char('/')));
}

QString apiHostPlainHttp()
{
    QUrl u(apiBase());
    // Only the scheme changes, so a host, port or path from an overridden base carries over.
    u.setScheme(QStringLiteral("http"));
    return u.toString();
}

QString downloadBase()
{
    return withSlash(
        env("TALIRO_DOWNLOAD_BASE", QStringLiteral("https://download.taliro-edu.example/")));
}

QString signallingHost()
{
    return env("TALIRO_SIGNALLING_HOST", QStringLiteral("room.taliro-edu.example"));
}

quint16 signallingPort()
{
    return port("TALIRO_SIGNALLING_PORT", 11236);
}

quint16 statisticsPort()
{
    return port("TALIRO_STATISTICS_PORT", 11235);
}

QString ossEndpoint()
{
    return env("TALIRO_OSS_ENDPOINT", QStringLiteral("https://oss-cn-beijing.taliro-edu.example"));
}

QString uploadEndpoint()
{
    return env("TALIRO_UPLOAD_ENDPOINT", QStringLiteral("https://upload.taliro-edu.example"));
}

QString imEndpoint()
{
    return env("TALIRO_IM_ENDPOINT", QStringLiteral("https://im.taliro-edu.example"));
}

QString webBase()
{
    return withSlash(env("TALIRO_WEB_BASE", QStringLiteral("https://web.taliro-edu.example/")));
}

QString mediaUrl()
{
    return env("TALIRO_MEDIA_URL", QStringLiteral("wss://media.taliro-edu.example/janus"));
}

QString makerWebBase()
{
    return webBase() + QStringLiteral("maker/");
}

QString clientWebBase()
{
    return webBase() + QStringLiteral("client/");
}

QString lectureBase()
{
    return webBase() + QStringLiteral("lecture/");
}

QString officeViewerBase()
{
    return webBase() + QStringLiteral("office");
}

QString clientWebDevBase()
{
    return webBase() + QStringLiteral("client-dev/");
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host test turns away relative paths and addresses such as a bare scheme, which QUrl can
    // still regard as valid.
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace ServiceEndpoints
