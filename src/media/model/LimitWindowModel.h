#pragma once

#include <QJsonObject>

// The size policy of one kind of floating classroom window, in points at a
// board 1280 points wide. Set once when made; a new configuration makes a
// new model.
struct LimitWindowModel
{
    float minW = 180;
    float minH = 97;
    float w = 320;
    float h = 180;
    bool resizable = true;
    qint64 layer = 2;
    float topBarH = 25;
    float bottomBarH = 25;

    // From one window entry of the layout configuration. Each key that is
    // absent, of another JSON type, or out of range keeps the default above
    // (not the kind's built-in value): sizes must be finite, positive (bars
    // may be 0) and at most kMaximumSize; "layer" a whole number. Never fails.
    static LimitWindowModel fromJson(const QJsonObject &json);

    // Larger than any screen: a figure beyond it is a mistake in the file.
    static constexpr float kMaximumSize = 10000;

    bool operator==(const LimitWindowModel &) const = default;
};
