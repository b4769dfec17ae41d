#pragma once

#include "api/ClassroomLayoutTypes.h"

#include <QVariant>
#include <optional>

// The teacher's classroom layout as the service returns it: each value only
// when the reply holds a known one ("cameraAreaType" 1..4, "logoPositionType"
// 0..3, "cameraAreaShow" a flag).
struct ClassroomLayoutReply
{
    std::optional<CameraViewDockPosition> cameraPosition;
    std::optional<LogoLocation> logoPosition;
    std::optional<bool> cameraAreaShow;

    // `data` is the reply's "data" object as a map; anything else reads as
    // nothing known.
    static ClassroomLayoutReply read(const QVariant &data);
    // A whole number, as JSON gives it (a double without fraction counts).
    static std::optional<int> integer(const QVariant &value);
};
