#pragma once

#include <optional>

// The colour board's shape buttons, in their order on the board.
enum class ColorGraphBtnType {
    curveBtn = 0,
    lineBtn = 1,
    rectBtn = 2,
    circleBtn = 3,
};

// The palette's shape buttons are tagged with the raw value plus 10; only the
// tags 10...13 name a shape.
inline std::optional<ColorGraphBtnType> colorGraphBtnTypeFromTag(int tag)
{
    if (tag < 10 || tag > 13)
        return std::nullopt;
    return static_cast<ColorGraphBtnType>(tag - 10);
}
inline int colorGraphBtnTag(ColorGraphBtnType type)
{
    return static_cast<int>(type) + 10;
}
