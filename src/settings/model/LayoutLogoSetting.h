#pragma once

#include "api/ClassroomLayoutTypes.h"

#include <functional>

// Where the classroom layout puts the logo on the teacher's picture. The
// layout settings write it when they load and when the teacher picks a logo
// place; the classroom layout reads it (and may listen for changes). It
// lives for the run only: the service keeps the teacher's choice.
//
// Main thread.
namespace LayoutLogoSetting {
LogoLocation logoPosition(); // logo_none until written
void setLogoPosition(LogoLocation position);
// Called after every write; one listener (the classroom layout), none to clear.
void setListener(std::function<void(LogoLocation)> listener);
void resetForTesting();
} // namespace LayoutLogoSetting
