/*
 * Computes board placement, the teacher's user code and a valid room number from plain values,
 * without keeping state. Missing or unusable input comes back as an empty optional.
 */
#include "schedule/model/EntryRules.h"

#include <QJsonObject>
#include <limits>

namespace EntryRules {

BoardGeometry boardGeometry(const QSizeF &visible)
{
    BoardGeometry g;
    const double w = visible.width();
    const double h = visible.height() - 30;
    // A frame wider than the board's ratio is centred sideways: 1600 x 720 leaves h = 690, t =
    // 1280, leftCapSpace = 160 and iconWidth = 160. Otherwise the width decides, the board is
    // centred vertically and iconWidth stays unset.
    if (h > 0 && w / h >= 1280.0 / 690.0) {
        const double t = h * 1280.0 / 690.0;
        g.leftCapSpace = (w - t) * 0.5;
        g.topSpace = 0;
        g.iconWidth = t * 160.0 / 1280.0;
    } else {
        g.topSpace = (h - w * 0.5390625) * 0.5;
        g.leftCapSpace = 0;
    }
    return g;
}

std::optional<qint64> userCodeFor(
    const std::optional<QJsonArray> &userCodeList, const std::optional<QString> &teacherId)
{
    std::optional<qint64> code;
    if (!userCodeList || !teacherId)
        return code;
    for (const QJsonValue &entry : *userCodeList) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("userId"));
        if (!id.isString() || id.toString() != *teacherId)
            continue;
        const QJsonValue c = entry.toObject().value(QStringLiteral("userCode"));
        // Each match overwrites the one before, so a last match without a number clears an earlier
        // code. A fractional number is truncated, 12.7 to 12.
        code = c.isDouble() ? std::optional<qint64>(c.toInteger(qint64(c.toDouble())))
                            : std::nullopt;
    }
    return code;
}

std::optional<int> roomId(const std::optional<qint64> &pid)
{
    // Checked in 64 bits before narrowing, so 2147483648 gives nothing instead of wrapping.
    if (!pid || *pid < 0 || *pid > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*pid);
}

} // namespace EntryRules
