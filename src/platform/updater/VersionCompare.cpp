/*
 * Orders two dotted version texts by number, not by letters, so "2.10" is newer than "2.9".
 * parts() turns each text into integers and compare() walks both lists together until the first
 * difference decides.
 */
#include "platform/updater/VersionCompare.h"

#include <QList>
#include <limits>

namespace {
QList<qint64> parts(const QString &text)
{
    QList<qint64> out;
    for (const QStringView part : QStringView(text).split(QLatin1Char('.'))) {
        qint64 n = 0;
        for (const QChar c : part.trimmed()) {
            // Stops at the first other character: "3-beta" counts as 3, "beta" as 0.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            n = std::min<qint64>(n * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
        }
        out.append(n);
    }
    return out;
}
} // namespace

namespace VersionCompare {

int compare(const QString &a, const QString &b)
{
    const QList<qint64> x = parts(a);
    const QList<qint64> y = parts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = x.value(i, 0);
        const qint64 q = y.value(i, 0);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

} // namespace VersionCompare
