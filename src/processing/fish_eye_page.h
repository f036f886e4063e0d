#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "processing/fish_eye.h"
#include "settings/ini_file.h"
#include "ui/controls.h"

namespace orniva {

// What the fish-eye page asks of the program.
struct FishEyeHooks {
  // Runs the pipeline again for the image camera, so that the result page
  // shows the new settings at once.
  std::function<void()> Rerun;
  // A status line in the message window.
  std::function<void(const std::string&)> Message;
};

// The "FishEye Att." page of the image tool window: removes the dark ears
// beside bright stars on the rendered result page while "Appliquer la
// correction" is checked. Each value has a slider and a read-only field.
class FishEyePage {
 public:
  explicit FishEyePage(Parent page);

  CheckBox CKB_Merlan_Auto;
  Label LBL_Linearite_Applic;
  ScrollBar SCB_Linearite;
  NumEdit TNI_Linearite;
  Label LBL_Dist_Max_Applic;
  ScrollBar SCB_Rapport_Rayon;
  NumEdit TNI_Rapport_Rayon;
  Label LBL_Rayon_Maxi_Etoiles;
  ScrollBar SCB_Taille_Max_Etoiles;
  NumEdit TNI_Taille_Max_Etoiles;
  Label LBL_Seuil_Mini_Detect_Ombre;
  ScrollBar SCB_Seuil_Min_Detect;
  NumEdit TNI_Seuil_Min_Detect;
  Label LBL_Seuil_Maxi_Detect_Ombre;
  ScrollBar SCB_Seuil_Max_Detect;
  NumEdit TNI_Seuil_Max_Detect;

  FishEyeHooks Hooks;
  std::string MSG_Linearite_Refusee =
      "Linearité refusée : elle doit etre superieure a 1.00 (ramenée a 1.01)";

  // The attenuation of the result page, when "Appliquer la correction" is
  // checked.
  void Apply(Image& resultPage);
  FishEyeSettings Settings() const;

  // Section "Ears" of the settings file.
  void ReadSettings(const IniFile& file);
  void WriteSettings(IniFile& file) const;

 private:
  void SliderChanged(ScrollBar& slider, NumEdit& field, double step);
  void Rerun();

  FishEyeScratch scratch_;
  bool reading_ = false;
};

}  // namespace orniva
