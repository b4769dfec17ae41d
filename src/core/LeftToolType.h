#pragma once

#include <optional>

// The classroom tool bar's tools. The raw values are the tool-bar buttons'
// tags, which "mouseEnteredBtn" and "mouseExitedBtn" carry.
enum class LeftToolType {
    selected = 0,
    drawing = 1,
    texting = 2,
    lazer = 3,
    delete_ = 4, // "delete" is taken by the language
    line = 5,
    ellipse = 6,
    rect = 7,
    permission = 8,
    file = 9,
    diagnose = 10,
    roster = 11,
    lianmai = 12,
};

// A tag as the tool it names; none outside 0...12.
inline std::optional<LeftToolType> leftToolTypeFromRaw(int raw)
{
    if (raw < 0 || raw > static_cast<int>(LeftToolType::lianmai))
        return std::nullopt;
    return static_cast<LeftToolType>(raw);
}
