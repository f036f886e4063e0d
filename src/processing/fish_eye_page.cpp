/*
 * Builds the controls of the fish-eye page and ties them to the attenuation. Each slider's
 * position, times its step, becomes the value of its read-only field, and every change reruns the
 * pipeline through the hooks. Settings() reads the five fields into FishEyeSettings, and Apply()
 * runs FishEyeAttenuate on the result page only while the checkbox is ticked. The settings file
 * keeps slider positions or field values under one section. While ReadSettings runs, reading_
 * holds back both the reruns and the refusal message.
 */
#include "processing/fish_eye_page.h"

#include <cmath>

#include "core/rounding.h"

namespace orniva {
namespace {

constexpr const char* kSection = "Ears";
// The linearity slider's lowest accepted position: L = 1.01.
constexpr int kLowestLinearity = 101;

}  // namespace

FishEyePage::FishEyePage(Parent page)
    : CKB_Merlan_Auto(page, "CKB_Merlan_Auto", "Appliquer la correction"),
      LBL_Linearite_Applic(page, "LBL_Linearite_Applic",
                           "Linearité de l'application de la correction (0.00-10.00)"),
      SCB_Linearite(page, "SCB_Linearite", 0, 1000, 250),
      TNI_Linearite(page, "TNI_Linearite", 2.5, 2),
      LBL_Dist_Max_Applic(page, "LBL_Dist_Max_Applic",
                          "Distance maxi d'application du centre de l'etoile (en rayons de "
                          "l'etoile) (0.10-5.00)"),
      SCB_Rapport_Rayon(page, "SCB_Rapport_Rayon", 0, 500, 80),
      TNI_Rapport_Rayon(page, "TNI_Rapport_Rayon", 0.8, 2),
      LBL_Rayon_Maxi_Etoiles(page, "LBL_Rayon_Maxi_Etoiles",
                             "Rayon Maximum des etoiles (en pixels)(1-64)"),
      SCB_Taille_Max_Etoiles(page, "SCB_Taille_Max_Etoiles", 0, 64, 16),
      TNI_Taille_Max_Etoiles(page, "TNI_Taille_Max_Etoiles", 16),
      LBL_Seuil_Mini_Detect_Ombre(page, "LBL_Seuil_Mini_Detect_Ombre",
                                  "Seuil Minimum de detection de l'ombre (0-255)"),
      SCB_Seuil_Min_Detect(page, "SCB_Seuil_Min_Detect", 0, 255, 100),
      TNI_Seuil_Min_Detect(page, "TNI_Seuil_Min_Detect", 100),
      LBL_Seuil_Maxi_Detect_Ombre(page, "LBL_Seuil_Maxi_Detect_Ombre",
                                  "Seuil Maximum de detection de l'ombre (0-255)"),
      SCB_Seuil_Max_Detect(page, "SCB_Seuil_Max_Detect", 0, 255, 180),
      TNI_Seuil_Max_Detect(page, "TNI_Seuil_Max_Detect", 180) {
  // The fields are read-only, so each value changes only through its slider and SliderChanged.
  for (NumEdit* f : {&TNI_Linearite, &TNI_Rapport_Rayon, &TNI_Taille_Max_Etoiles,
                     &TNI_Seuil_Min_Detect, &TNI_Seuil_Max_Detect})
    f->SetReadOnly(true);
  CKB_Merlan_Auto.OnClick = [this] { Rerun(); };
  SCB_Linearite.OnChange = [this] {
    // A linearity of 1 or less gives no ramp (0 divides by zero).
    if (SCB_Linearite.Position() < kLowestLinearity) {
      // The message is skipped while a file is being read, so a stored linearity below 1.01 is
      // lifted without a word.
      if (!reading_ && Hooks.Message) Hooks.Message(MSG_Linearite_Refusee);
      // Forcing the position back to 101 keeps the slider at L = 1.01 or above, where
      // FishEyeAttenuate does its work instead of returning false.
      SCB_Linearite.SetPosition(kLowestLinearity);
      return;
    }
    SliderChanged(SCB_Linearite, TNI_Linearite, 0.01);
  };
  SCB_Rapport_Rayon.OnChange = [this] {
    SliderChanged(SCB_Rapport_Rayon, TNI_Rapport_Rayon, 0.01);
  };
  SCB_Taille_Max_Etoiles.OnChange = [this] {
    SliderChanged(SCB_Taille_Max_Etoiles, TNI_Taille_Max_Etoiles, 1);
  };
  SCB_Seuil_Min_Detect.OnChange = [this] {
    SliderChanged(SCB_Seuil_Min_Detect, TNI_Seuil_Min_Detect, 1);
  };
  SCB_Seuil_Max_Detect.OnChange = [this] {
    SliderChanged(SCB_Seuil_Max_Detect, TNI_Seuil_Max_Detect, 1);
  };
}

void FishEyePage::SliderChanged(ScrollBar& slider, NumEdit& field, double step) {
  // Position 250 with step 0.01 shows 2.5 in the linearity field; the integer sliders use step 1,
  // so their fields show the position itself.
  field.SetValue(slider.Position() * step);
  Rerun();
}

void FishEyePage::Rerun() {
  // Clicks and slider moves both come through here, so an unset hook or a file being read never
  // starts a pipeline run.
  if (!reading_ && Hooks.Rerun) Hooks.Rerun();
}

FishEyeSettings FishEyePage::Settings() const {
  FishEyeSettings s;
  // Trunc turns the field's double into the int the settings take. The minimum-detection field
  // feeds shadowThreshold (Tlow) and the maximum one feeds starThreshold (Thigh).
  s.shadowThreshold = static_cast<int>(Trunc(TNI_Seuil_Min_Detect.Value()));
  s.starThreshold = static_cast<int>(Trunc(TNI_Seuil_Max_Detect.Value()));
  s.linearity = TNI_Linearite.Value();
  s.radiusRatio = TNI_Rapport_Rayon.Value();
  s.maxSize = static_cast<int>(Trunc(TNI_Taille_Max_Etoiles.Value()));
  return s;
}

void FishEyePage::Apply(Image& resultPage) {
  if (CKB_Merlan_Auto.Checked()) FishEyeAttenuate(resultPage, Settings(), scratch_);
}

void FishEyePage::ReadSettings(const IniFile& file) {
  // reading_ stays true until every slider is set, so any change handler that runs on these
  // SetPosition calls neither reruns the pipeline nor reports a refused linearity.
  reading_ = true;
  const auto position = [](double value, double step) {
    // lround is used rather than a cast: 0.29 / 0.01 is 28.999999999999996 in double, which lround
    // makes 29 where a cast would give 28.
    return static_cast<int>(std::lround(value / step));
  };
  SCB_Seuil_Max_Detect.SetPosition(file.ReadInteger(kSection, "TNI_Seuil_Max_Detect", 180));
  SCB_Seuil_Min_Detect.SetPosition(file.ReadInteger(kSection, "TNI_Seuil_Min_Detect", 100));
  SCB_Taille_Max_Etoiles.SetPosition(file.ReadInteger(kSection, "TNI_Taille_Max_Etoiles", 16));
  SCB_Rapport_Rayon.SetPosition(
      position(file.ReadScaled(kSection, "TNI_Rapport_Rayon", 800), 0.01));
  // The key is TNI_linearite with a lower-case l, the same key WriteSettings writes; changing only
  // one of the two would lose the stored value.
  SCB_Linearite.SetPosition(position(file.ReadScaled(kSection, "TNI_linearite", 2500), 0.01));
  reading_ = false;
}

void FishEyePage::WriteSettings(IniFile& file) const {
  // The integer sliders are stored as their positions. The two scaled values are stored from their
  // fields, which ReadSettings divides by 0.01 to turn back into positions.
  file.WriteInteger(kSection, "TNI_Seuil_Max_Detect", SCB_Seuil_Max_Detect.Position());
  file.WriteInteger(kSection, "TNI_Seuil_Min_Detect", SCB_Seuil_Min_Detect.Position());
  file.WriteInteger(kSection, "TNI_Taille_Max_Etoiles", SCB_Taille_Max_Etoiles.Position());
  file.WriteScaled(kSection, "TNI_Rapport_Rayon", TNI_Rapport_Rayon.Value());
  file.WriteScaled(kSection, "TNI_linearite", TNI_Linearite.Value());
}

}  // namespace orniva
