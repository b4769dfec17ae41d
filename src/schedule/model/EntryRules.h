#pragma once

#include <QJsonArray>
#include <QSizeF>
#include <QString>
#include <optional>

// The pure rules of entering a classroom.
//
// Any thread (pure functions).
namespace EntryRules {

// The classroom board's place on a screen whose visible frame is `visible`:
// a 1280 x 690 board scaled into the height less 30.
struct BoardGeometry
{
    std::optional<double> iconWidth; // nothing: keep the current one
    double topSpace = 0;
    double leftCapSpace = 0;
};
BoardGeometry boardGeometry(const QSizeF &visible);

// The teacher's media user code: the "userCode" number of the last entry
// whose "userId" text equals the teacher's id. Both ids must be present;
// an entry without an id never matches a teacher without one.
std::optional<qint64> userCodeFor(
    const std::optional<QJsonArray> &userCodeList, const std::optional<QString> &teacherId);

// The room number the classroom accepts: 0 to 2^31 - 1.
std::optional<int> roomId(const std::optional<qint64> &pid);

} // namespace EntryRules
