#pragma once

// A corner of a resizable window or picture being dragged.
enum class CornerType { rightDown, rightUp, leftUp, leftDown, none };
