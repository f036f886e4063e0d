#pragma once

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/mount.h"

namespace orniva {

// The main window's status bar, refreshed by its timer: each camera's mode,
// measured frame rate and dropped frames, the mount's position while it is
// connected, the integration's count while it runs.
void ConnectStatusBar(TFRM_Alv& alv, CameraCommands& cameras, TFRM_Tool_Affichage& display,
                      TFRM_Tool_Images& tools, Mount& mount);

}  // namespace orniva
