/*
 * Builds the two camera rows of the refresh page and keeps each row's speed list, refresh scroll
 * bar and numeric refresh field in step, sending each new timer interval out through OnInterval.
 * Picking a number n from the speed list writes Trunc(1000 / n) into the field and disables the
 * scroll bar, while "Custom" enables the scroll bar and takes its position instead. Moving the
 * scroll bar copies its position into the field, and typing in the field moves the scroll bar; in
 * both cases the interval sent is the field's truncated value. Writes the program makes to the
 * field go through SetValue, whose flag stops them from being handled as typed entries.
 */
#include "acquisition/refresh_controls.h"

#include <cstdlib>

#include "core/rounding.h"

namespace orniva {
namespace {

// Each entry is a frame rate in images per second and is read by IntervalForSpeed; "Custom" hands
// the interval over to the scroll bar.
const std::vector<std::string> kSpeeds = {"1", "5", "10", "15", "20", "25", "30", "60", "Custom"};

// Both camera rows start with "5" shown in the speed list and a read-only frame-rate field, which
// only ShowFrameRate fills.
void SetUpCamera(ComboBox& speed, ScrollBar& scroll, NumEdit& field, Edit& fps) {
  speed.SetText("5");
  scroll.SetSteps(1, 50);
  fps.SetReadOnly(true);
}

}  // namespace

// custom is set on every call, but value is written only for a readable number, so callers must
// not read it after a -1 return. For example, "15" gives 1000 / 15 = 66.67, which truncates to a
// value of 66; the return value is then Round(65.5).
int IntervalForSpeed(const std::string& choice, bool& custom, double& value) {
  custom = choice == "Custom";
  if (custom) return -1;
  char* end = nullptr;
  const long n = std::strtol(choice.c_str(), &end, 10);
  // The check on end rejects text that has characters after the digits, and n <= 0 rejects "0" and
  // negative numbers, which would make the division below meaningless.
  if (choice.empty() || *end != '\0' || n <= 0) return -1;
  value = static_cast<double>(Trunc(1000.0 / static_cast<double>(n)));
  return static_cast<int>(Round(value - 0.5));
}

RefreshControls::RefreshControls(Parent page)
    : PNL_Rafraichissement_Titres(page, "PNL_Rafraichissement_Titres"),
      LBL_Rafraichissement_Vitesse(PNL_Rafraichissement_Titres, "LBL_Rafraichissement_Vitesse",
                                   "Vitesse (images/sec)"),
      LBL_Tps_Rafraichissement(PNL_Rafraichissement_Titres, "LBL_Tps_Rafraichissement",
                               "Rafraichissement (ms)"),
      LBL_IPS(PNL_Rafraichissement_Titres, "LBL_IPS", "Vitesse actuelle (Images/sec):"),
      PNL_Rafraichissement_Cam1(page, "PNL_Rafraichissement_Cam1"),
      LBL_Rafraichissement_Cam1(PNL_Rafraichissement_Cam1, "LBL_Rafraichissement_Cam1", "Camera 1"),
      CBX_Cam1_IPS(PNL_Rafraichissement_Cam1, "CBX_Cam1_IPS", kSpeeds),
      SCB_Cam1_Tps_Rafraichissement(PNL_Rafraichissement_Cam1, "SCB_Cam1_Tps_Rafraichissement", 1,
                                    5000, 200),
      TNI_Cam1_Tps_Rafraichissement(PNL_Rafraichissement_Cam1, "TNI_Cam1_Tps_Rafraichissement", 200,
                                    0, 1, 10000),
      EDT_Cam1_FPS(PNL_Rafraichissement_Cam1, "EDT_Cam1_FPS"),
      PNL_Rafraichissement_Cam2(page, "PNL_Rafraichissement_Cam2"),
      LBL_Rafraichissement_Cam2(PNL_Rafraichissement_Cam2, "LBL_Rafraichissement_Cam2", "Camera 2"),
      CBX_Cam2_IPS(PNL_Rafraichissement_Cam2, "CBX_Cam2_IPS", kSpeeds),
      SCB_Cam2_Tps_Rafraichissement(PNL_Rafraichissement_Cam2, "SCB_Cam2_Tps_Rafraichissement", 1,
                                    5000, 200),
      TNI_Cam2_Tps_Rafraichissement(PNL_Rafraichissement_Cam2, "TNI_Cam2_Tps_Rafraichissement", 200,
                                    0, 1, 10000),
      EDT_Cam2_FPS(PNL_Rafraichissement_Cam2, "EDT_Cam2_FPS") {
  // Each of the three panels lays out its controls side by side, so the titles and the camera rows
  // form columns.
  for (Panel* row :
       {&PNL_Rafraichissement_Titres, &PNL_Rafraichissement_Cam1, &PNL_Rafraichissement_Cam2}) {
    row->SetHorizontal(true);
  }
  SetUpCamera(CBX_Cam1_IPS, SCB_Cam1_Tps_Rafraichissement, TNI_Cam1_Tps_Rafraichissement,
              EDT_Cam1_FPS);
  SetUpCamera(CBX_Cam2_IPS, SCB_Cam2_Tps_Rafraichissement, TNI_Cam2_Tps_Rafraichissement,
              EDT_Cam2_FPS);
  SCB_Cam1_Tps_Rafraichissement.SetHint("Rafraichissement (ms)");
  SCB_Cam2_Tps_Rafraichissement.SetHint("Rafraichissement (ms)");
  CBX_Cam1_IPS.OnChange = [this] { CBX_Cam1_IPSChange(); };
  CBX_Cam2_IPS.OnChange = [this] { CBX_Cam2_IPSChange(); };
  SCB_Cam1_Tps_Rafraichissement.OnChange = [this] { SCB_Cam1_Tps_RafraichissementChange(); };
  SCB_Cam2_Tps_Rafraichissement.OnChange = [this] { SCB_Cam2_Tps_RafraichissementChange(); };
  // The operator's entries in the numeric fields act when the key is
  // released; values set by the program do not.
  TNI_Cam1_Tps_Rafraichissement.OnChange = [this] {
    // settingValue_ is true only inside SetValue, so the change SetValue makes to the field does
    // not come back through FieldKeyUp to move the scroll bar a second time or resend the
    // interval.
    if (!settingValue_) TNI_Cam1_Tps_RafraichissementKeyUp();
  };
  TNI_Cam2_Tps_Rafraichissement.OnChange = [this] {
    if (!settingValue_) TNI_Cam2_Tps_RafraichissementKeyUp();
  };
}

void RefreshControls::SetValue(int camera, double value) {
  // The flag has to be set before the write and cleared after it, because the field's OnChange
  // runs during Field(camera).SetValue.
  settingValue_ = true;
  Field(camera).SetValue(value);
  settingValue_ = false;
}

void RefreshControls::SetInterval(int camera, int64_t interval) {
  // The interval is narrowed to int here, and nothing is sent while no handler is connected.
  if (OnInterval) OnInterval(camera, static_cast<int>(interval));
}

void RefreshControls::SpeedChange(int camera) {
  bool custom = false;
  double value = 0;
  const int interval = IntervalForSpeed(Speed(camera).Text(), custom, value);
  // With "Custom", the current scroll position becomes both the shown value and the interval. With
  // a list number, the scroll bar is locked and the computed values are used. An unreadable choice
  // leaves every control and the timer as they were.
  if (custom) {
    Scroll(camera).SetEnabled(true);
    const int position = Scroll(camera).Position();
    SetValue(camera, position);
    SetInterval(camera, Round(position - 0.5));
  } else if (interval >= 0) {
    Scroll(camera).SetEnabled(false);
    SetValue(camera, value);
    SetInterval(camera, interval);
  }
}

void RefreshControls::ScrollChange(int camera) {
  // The interval is read back from the field rather than taken from the position, so whatever the
  // field does with the value it is given is what gets sent.
  SetValue(camera, Scroll(camera).Position());
  SetInterval(camera, Trunc(Field(camera).Value()));
}

void RefreshControls::FieldKeyUp(int camera) {
  // The scroll bar follows the typed value, truncated to whole milliseconds.
  const int64_t value = Trunc(Field(camera).Value());
  Scroll(camera).SetPosition(static_cast<int>(value));
  SetInterval(camera, Trunc(Field(camera).Value()));
}

void RefreshControls::ShowFrameRate(int camera, const std::string& rate) {
  // Any camera number other than 1 selects camera 2's field, as Speed, Scroll and Field also do.
  Edit& field = camera == 1 ? EDT_Cam1_FPS : EDT_Cam2_FPS;
  field.SetText(rate);
}

}  // namespace orniva
