/*
 * Builds the day and night colour schemes and the table of night-colour swatches, and keeps the
 * program's current colours in one SystemColours instance. ApplyNight and Restore swap the current
 * scheme and call the subscribed listeners only when something actually changes. NightModeSwitch
 * drives both from its pressed state. When it is created outside night mode, it first saves the
 * current colours so that Restore has something to return to.
 */
#include "ui/night_mode.h"

namespace orniva {

ColourScheme DefaultDayScheme() {
  // The shared locals make several elements equal: face is used at 4 and 15, and text at 7, 8, 9,
  // 18 and 23. The values that follow fill the elements in index order.
  const Bgr face = Rgb(240, 240, 240), text = kBlack, shadow = Rgb(160, 160, 160);
  return {Rgb(200, 200, 200),
          Rgb(58, 110, 165),
          Rgb(153, 180, 209),
          Rgb(191, 205, 219),
          face,
          kWhite,
          Rgb(100, 100, 100),
          text,
          text,
          text,
          Rgb(180, 180, 180),
          Rgb(244, 247, 252),
          Rgb(171, 171, 171),
          Rgb(0, 120, 215),
          kWhite,
          face,
          shadow,
          Rgb(109, 109, 109),
          text,
          Rgb(67, 78, 84),
          kWhite,
          Rgb(105, 105, 105),
          Rgb(227, 227, 227),
          text,
          Rgb(255, 255, 225),
          Rgb(180, 180, 180),
          Rgb(0, 102, 204),
          Rgb(185, 209, 234),
          Rgb(215, 228, 242)};
}

ColourScheme DefaultNightScheme() {
  const Bgr face = Rgb(40, 0, 0), dark = Rgb(16, 0, 0), text = Rgb(200, 30, 30);
  const Bgr dim = Rgb(120, 20, 20), light = Rgb(80, 10, 10), black = Rgb(0, 0, 0);
  // The list is positional: its 29 values fill elements 0 to 28 in order, so inserting or removing
  // one shifts every later element.
  return {dark,  black, light, face, face,  dark, dim,  text,  text, text,
          face,  dark,  dark,  dim,  black, face, dark, dim,   text, dim,
          light, black, light, text, face,  dark, text, light, face};
}

const std::vector<NightColourElement>& NightColourElements() {
  // Built once, on the first call, as a function-local static. Element 18 has no entry, so the
  // list holds 28 elements.
  static const std::vector<NightColourElement> keys = {
      {"PNL_Color_Scrollbar", 0, 64},
      {"PNL_Color_Background", 1, 0},
      {"PNL_Color_Active_window_title", 2, 64},
      {"PNL_Color_Inactive_window_title", 3, 0},
      {"PNL_Color_Window_menu", 4, 128},
      {"PNL_Color_Window", 5, 128},
      {"PNL_Color_Window_frame", 6, 0},
      {"PNL_Color_Window_menu_text", 7, 0},
      {"PNL_Color_Window_text", 8, 255},
      {"PNL_Color_Window_title_text", 9, 255},
      {"PNL_Color_Active_window_border", 10, 128},
      {"PNL_Color_Inactive_window_border", 11, 64},
      {"PNL_Color_App_workspace", 12, 0},
      {"PNL_Color_Highlight", 13, 128},
      {"PNL_Color_Hightlight_text", 14, 0},
      {"PNL_Color_Button_face", 15, 128},
      {"PNL_Color_Button_shadow", 16, 0},
      {"PNL_Color_Gray_text", 17, 8421504},
      {"PNL_Color_Inactive_title_text", 19, 128},
      {"PNL_Color_Button_highlight", 20, 255},
      {"PNL_Color_Button_dark_shadow", 21, 0},
      {"PNL_Color_Button_light", 22, 0},
      {"PNL_Color_Tooltip_text", 23, 255},
      {"PNL_Color_Tooltip_background", 24, 128},
      {"PNL_Color_Button_Alt_face", 25, 128},
      {"PNL_Color_Hottracking_color", 26, 128},
      {"PNL_Color_Gradient_active_title", 27, 64},
      {"PNL_Color_Gradient_Inactive_title", 28, 0},
  };
  return keys;
}

SystemColours& SystemColours::Program() {
  // There is one instance for the whole program, created on the first call with the day scheme as
  // both its current and its saved colours.
  static SystemColours colours;
  return colours;
}

void SystemColours::ApplyNight(const ColourScheme& scheme) {
  // Night already on with the same scheme returns early, so pressing the button twice notifies no
  // one.
  if (night_ && current_ == scheme) return;
  current_ = scheme;
  night_ = true;
  Notify();
}

void SystemColours::Restore() {
  // Already in day mode with the saved colours, nothing happens. Day mode with other current
  // colours is still reset to the saved ones.
  if (!night_ && current_ == saved_) return;
  current_ = saved_;
  night_ = false;
  Notify();
}

int SystemColours::Subscribe(std::function<void()> listener) {
  listeners_[nextToken_] = std::move(listener);
  // Tokens start at 1 and only grow, so a removed token is not handed out again.
  return nextToken_++;
}

void SystemColours::Unsubscribe(int token) {
  listeners_.erase(token);
}

void SystemColours::Notify() {
  // Looping over a copy lets a listener subscribe or unsubscribe while it is being called. A
  // listener removed during the loop still runs this once.
  auto copy = listeners_;
  for (auto& [token, listener] : copy) listener();
}

NightModeSwitch::NightModeSwitch(SystemColours& colours) : colours_(colours) {
  // If night is already active (set by another switch), the saved colours are left alone. Restore
  // then returns to the colours saved earlier, not to night ones.
  if (!colours_.NightActive()) colours_.Save();
}

NightModeSwitch::~NightModeSwitch() {
  // Only a pressed switch restores, so destroying a released one leaves the colours as they are.
  if (down_) colours_.Restore();
}

void NightModeSwitch::SetDown(bool down) {
  // Releasing calls Restore even if the switch was never pressed. That does nothing unless the
  // current colours differ from the saved ones.
  down_ = down;
  if (down) {
    colours_.ApplyNight(scheme_);
  } else {
    colours_.Restore();
  }
}

}  // namespace orniva
