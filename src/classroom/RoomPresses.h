#pragma once

class QWidget;

// A press that changes the room (a page, a close, a size, a student's
// state) made while the room is away is refused with a word: kept for the
// reconnect it would reach the class after the room's history had rebuilt
// the window, out of the teacher's sight, and the window and the class
// would disagree. Drawing is not a press: strokes wait for the reconnect.
//
// Main thread.
class RoomPresses
{
public:
    // True, after telling the teacher over `over`, while a classroom is open
    // and its connection has not joined.
    static bool refusedWhileAway(QWidget *over);
    // The same with the connection's state given (a window's own transport).
    static bool refused(QWidget *over, bool joined);
};
