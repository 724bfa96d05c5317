#pragma once

#include "frame/views/profile/solid_profile_menu_chip.h"

namespace nightdial {

/// `chip` with every entry the app left empty pointed at the frame's own
/// screens: Settings at the Settings dialog, Change Pod Password at its
/// dialog, Backup Pod at the backup dialog, Logout and Login at the auth
/// handler.
SolidProfileMenuChipConfig withFrameDestinations(SolidProfileMenuChipConfig chip);

}  // namespace nightdial
