/*
 * Shows the start-up logo: ShowLogo loads the first readable candidate, centres the window on it
 * and starts the timer, whose tick stops itself and hides the window again.
 */
#include "acquisition/tfrm_splash.h"

#include "acquisition/image_load.h"
#include "ui/application.h"

namespace orniva {

TFRM_Splash::TFRM_Splash(Application& app) : Window(app, "TFRM_Splash", "") {
  SetBorderless(true);
  SetStayOnTop(true);
  TMR_Fermer.OnTimer = [this] {
    TMR_Fermer.Stop();
    Hide();
  };
}

bool TFRM_Splash::ShowLogo(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    Image logo(1, 1);
    if (!LoadImageFile(path, logo).Ok()) continue;
    Image1.Bitmap() = logo;
    Image1.Invalidate();
    const int w = logo.Width(), h = logo.Height();
    // A picture larger than the screen is pinned to the top or left edge instead of being placed
    // off screen.
    SetBounds({std::max(0, (App().ScreenWidth() - w) / 2),
               std::max(0, (App().ScreenHeight() - h) / 2), w, h});
    Show();
    TMR_Fermer.Start();
    return true;
  }
  return false;
}

}  // namespace orniva
