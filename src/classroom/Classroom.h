#pragma once

// The classroom's registration with the program, called once at launch.
namespace Classroom {
void install();
}
