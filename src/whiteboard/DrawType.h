#pragma once

#include <optional>

// A canvas's current tool.
enum class DrawType {
    selected = 0,
    drawing = 1,
    texting = 2,
    lazer = 3,
    line = 4,
    ellipse = 5,
    rect = 6,
    file = 7, // pictures: gestures draw nothing
};

// None outside 0...7.
inline std::optional<DrawType> drawTypeFromRaw(int raw)
{
    if (raw < 0 || raw > static_cast<int>(DrawType::file))
        return std::nullopt;
    return static_cast<DrawType>(raw);
}
