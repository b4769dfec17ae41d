/*
 * Builds a size policy from JSON by starting with the defaults and overwriting a field only once
 * its value has passed the checks, so a bad entry spoils just its own key.
 */
#include "media/model/LimitWindowModel.h"

#include <QJsonValue>
#include <cmath>

namespace {
void readSize(const QJsonObject &json, const char *key, float &field, bool zeroAllowed)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isDouble())
        return;
    const float f = float(v.toDouble());
    // The checks run on the narrowed float, so a positive double that rounds to 0 counts as zero.
    if (!std::isfinite(f) || f > LimitWindowModel::kMaximumSize || f < 0
        || (f == 0 && !zeroAllowed))
        return;
    field = f;
}
} // namespace

LimitWindowModel LimitWindowModel::fromJson(const QJsonObject &json)
{
    LimitWindowModel m;
    readSize(json, "minW", m.minW, false);
    readSize(json, "minH", m.minH, false);
    readSize(json, "w", m.w, false);
    readSize(json, "h", m.h, false);
    if (const QJsonValue v = json.value(QLatin1String("resizable")); v.isBool())
        m.resizable = v.toBool();
    if (const QJsonValue v = json.value(QLatin1String("layer")); v.isDouble()) {
        const double d = v.toDouble();
        // 2.0 passes and 2.5 does not; the bound keeps the cast to qint64 in range.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= 1e6)
            m.layer = qint64(d);
    }
    readSize(json, "topBarH", m.topBarH, true);
    readSize(json, "bottomBarH", m.bottomBarH, true);
    return m;
}
