#pragma once

// The classroom's registration with the program, called once at launch.
namespace Classroom {
void install();
// The controller's own neighbours (lesson clock, device report); part of
// install(), on their own for tests.
void installRoomNeighbours();
} // namespace Classroom
