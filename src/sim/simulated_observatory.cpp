/*
 * Builds the simulated observatory in dependency order. The catalogues come first, then the sky,
 * then a mount pointed at the start star. The focuser, the camera rendering through sky and mount,
 * the port lines and the LX200 link follow, each given references to what it needs.
 */
#include "sim/simulated_observatory.h"

namespace orniva {

// errors_ is declared after catalogues_, so the catalogues are loaded by the time the sky is built
// from them.
SimulatedObservatory::SimulatedObservatory(EventLoop& loop, const std::string& catalogueDirectory,
                                           const SimulatorSettings& settings)
    : loop_(loop),
      errors_(catalogues_.LoadCatalogues(catalogueDirectory)),
      settings_(settings),
      sky_(catalogues_, settings.sky, settings.optics) {
  // Positions are in arcseconds; an hour of right ascension is 15 degrees, or 54000 arcseconds.
  double ra = 18.6 * 54000.0, dec = 38.8 * 3600.0;  // Vega when the catalogue is missing
  for (const StarRecord& star : catalogues_.Stars()) {
    // The first star whose name contains startStar as a substring is used.
    if (star.StarName.find(settings.startStar) != std::string::npos) {
      ra = star.RightAscension;
      dec = star.Declination;
      break;
    }
  }
  mount_ = std::make_unique<MountModel>(settings.mount, ra, dec, loop.NowMs(), loop.WallClockMs());
  focuser_ = std::make_unique<SimFocuser>(settings.focuser);
  camera_ = std::make_unique<SimCamera>(sky_, *mount_);
  camera_->SetFocuser(focuser_.get());
  camera_->SetFormat(settings.format);
  camera_->SetExposure(settings.exposure);
  port_ = std::make_unique<SimPort>(loop, *mount_, *camera_);
  port_->SetCameraLines(settings.longExposureLines);
  port_->SetFocuser(focuser_.get());
  lx200_ = std::make_unique<Lx200PtyMount>(loop, *mount_);
  lx200_->SetFocuser(focuser_.get());
  lx200_->SetCatalogues(&catalogues_);
}

bool SimulatedObservatory::StartCamera(std::function<void(const Image& frame)> sink) {
  // The stream runs at the frame period taken from the settings.
  return camera_->StartStream(loop_, settings_.framePeriodMs, std::move(sink));
}

}  // namespace orniva
