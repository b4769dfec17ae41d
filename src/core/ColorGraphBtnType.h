#pragma once

// The colour board's shape buttons, in their order on the board.
enum class ColorGraphBtnType {
    curveBtn = 0,
    lineBtn = 1,
    rectBtn = 2,
    circleBtn = 3,
};
