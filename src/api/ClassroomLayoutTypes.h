#pragma once

// Where the classroom's camera area is docked. The service and the room's
// settings message count the same sides from 1 ("cameraAreaType" = value + 1).
enum class CameraViewDockPosition {
    camera_left = 0,
    camera_right = 1,
    camera_top = 2,
    camera_bottom = 3
};

// Where the logo shows over the teacher's camera picture; sent as is
// ("logoPositionType").
enum class LogoLocation { logo_none = 0, logo_left = 1, logo_right = 2, logo_middle = 3 };
