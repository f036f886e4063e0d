#pragma once

#include <string>

#include "ui/controls.h"

namespace orniva {

inline constexpr const char* kLogoFile = "OrnivaLogo.bmp";

// The start-up picture: the logo bitmap, borderless, centred on the screen,
// on top of the other windows, closed by its timer after 6 s. A missing or
// unreadable file shows nothing and is no error.
class TFRM_Splash : public Window {
 public:
  explicit TFRM_Splash(Application& app);

  Picture Image1{*this, "Image1"};
  Timer TMR_Fermer{*this, "TMR_Fermer", 6000};

  // Shows the first of these files that reads as a picture; false when none
  // does (the window then stays hidden).
  bool ShowLogo(const std::vector<std::string>& candidates);
};

}  // namespace orniva
