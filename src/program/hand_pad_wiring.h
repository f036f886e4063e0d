#pragma once

#include <functional>

#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_message.h"
#include "core/sound_player.h"
#include "settings/ini_file.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_prg_suivi.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The windows the hand pad reads or acts on.
struct HandPadWindows {
  TFRM_Raquette& pad;
  TFRM_Alv& alv;
  Mount& mount;
  TFRM_Pref& pref;
  TFRM_ObjectAction& objectAction;
  TFRM_Tool_Suivi& suivi;
  TFRM_Prg_Suivi& timers;
  TFRM_Tool_Affichage& display;
  TFRM_Message& message;
  std::function<SoundPlayer&()> sound;
};

// Connects the hand pad: the mount layer (rate at connection, position
// replies, interface and focuser choices), the object actions, the focus
// aid and the tracking pass's FWHM for the autofocus, the message window
// and the voice.
void ConnectHandPad(const HandPadWindows& w);

// [AutoFocus] "SPED_TPS_Base_Autofocus" and "TNI_FWHM_Stop" (×1000); the
// interface restored at start sets what the pad can use.
void ReadHandPadSettings(const IniFile& file, TFRM_Pref& pref, TFRM_Raquette& pad, Mount& mount);
// [Prefs] "CKB_Assist_Vocal.Checked", read with the window places.
void ReadHandPadPlacement(const IniFile& file, TFRM_Raquette& pad);
void WriteHandPadSettings(IniFile& file, const TFRM_Pref& pref, const TFRM_Raquette& pad);

}  // namespace orniva
