#pragma once

#include <functional>
#include <string>

#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "core/sound_player.h"
#include "processing/tfrm_fwhm.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The windows automatic selection and the focus aid read and tell.
struct SelectionWindows {
  TFRM_Alv& alv;
  TFRM_Tool_Images& tools;
  TFRM_Tool_Affichage& display;
  TFRM_FWHM& fwhm;
  TFRM_Tool_Suivi& suivi;
  TFRM_Pref& pref;
  std::function<SoundPlayer&()> sound;
  // The clip a language key names ("TOP" -> the language's word).
  std::function<std::string(const std::string& key)> clipName;
};

// The pipeline's quality measure goes to automatic selection or to the
// contrast focus aid; tracking's FWHM goes to the focus aid; both read the
// preferences' ring depth, precision and sensitivity and play their trend
// clips.
void ConnectSelectionAndFocus(const SelectionWindows& w);

}  // namespace orniva
