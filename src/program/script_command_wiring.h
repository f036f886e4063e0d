#pragma once

#include "acquisition/camera_commands.h"
#include "acquisition/file_commands.h"
#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_play_control.h"
#include "acquisition/tfrm_small.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_script.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_info.h"
#include "processing/tfrm_tool_images.h"
#include "processing/tfrm_tool_mesures.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

class TFRM_Sky;
class TFRM_Planificateur;

// The windows and commands the script commands act through.
struct ScriptCommandWindows {
  TFRM_Script& script;
  TFRM_Alv& alv;
  CameraCommands& cameras;
  FileCommands& files;
  TFRM_Tool_Affichage& display;
  TFRM_Tool_Images& tools;
  TFRM_Tool_Suivi& suivi;
  TFRM_Tool_Mesures& mesures;
  TFRM_Info& info;
  TFRM_Small& small;
  TFRM_PlayControl& player;
  TFRM_ObjectAction& objectAction;
  TFRM_Pref& pref;
  Mount& mount;
  TFRM_Detect_Mvt& detectMvt;
  Window& sky;
  Window& planner;
  // Opens a file or runs a program for shellexec (file, parameters,
  // folder); returns the problem, empty when it started.
  std::function<std::string(const std::string&, const std::string&, const std::string&)> shellOpen;
};

// Registers the commands of cameras, tracking and zones, reticle,
// integration, images, the AVI player, the mount and GOTO and the windows
// with the script window's interpreter, and the completion hooks that let a
// waiting script go on (integration, GOTO, timed move, file dialog).
void RegisterScriptCommands(const ScriptCommandWindows& w);

// The families, one file each.
void RegisterCameraCommands(const ScriptCommandWindows& w);
void RegisterTrackingCommands(const ScriptCommandWindows& w);
void RegisterImageCommands(const ScriptCommandWindows& w);
void RegisterMountCommands(const ScriptCommandWindows& w);
void RegisterWindowCommands(const ScriptCommandWindows& w);

}  // namespace orniva
