#include "core/Log.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// Names whose values are secrets wherever they appear.
constexpr const char *kSecretNames
    = "access_token|accessToken|userToken|token|password|passwd|pwd|newPassword|"
      "oldPassword|sig|userSig|imSig|usersig|UserSig|kTXYSigId|signature|Signature|secret|"
      "client_secret|securityToken|SecurityToken|accessKeySecret|AccessKeySecret|"
      "agoraToken|upToken|refresh_token";

const QRegularExpression &queryPattern()
{
    // name=value in queries and form bodies.
    static const QRegularExpression re(
        QStringLiteral("(?<![A-Za-z0-9_])(%1)=([^&\\s\"']+)").arg(QLatin1String(kSecretNames)));
    return re;
}

const QRegularExpression &jsonPattern()
{
    // "name": "value" or "name": value in JSON and debug dumps.
    static const QRegularExpression re(
        QStringLiteral("\"(%1)\"\\s*:\\s*(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)")
            .arg(QLatin1String(kSecretNames)));
    return re;
}

const QRegularExpression &headerPattern()
{
    static const QRegularExpression re(
        QStringLiteral("(Authorization|x-oss-security-token)\\s*:\\s*[^\\r\\n]+"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QString maskSecrets(const QString &text)
{
    QString out = text;
    out.replace(queryPattern(), QStringLiteral("\\1=***"));
    out.replace(jsonPattern(), QStringLiteral("\"\\1\":\"***\""));
    out.replace(headerPattern(), QStringLiteral("\\1: ***"));
    return out;
}

void consoleLog(const QString &line)
{
    qInfo().noquote() << maskSecrets(line);
}
