#pragma once

#include <cmath>

#include "acquisition/tfrm_alv.h"
#include "sim/simulated_observatory.h"
#include "sky/catalogues.h"

namespace orniva {

// Where the simulator puts a star in the camera's frame at nowMs, without
// seeing.
inline bool SimulatedStarAt(SimulatedObservatory& observatory, int64_t nowMs,
                            const StarRecord& star, double& x, double& y) {
  const SimFormat f = observatory.Camera().Format();
  return observatory.Sky().Project(observatory.Mount().Pointing(nowMs), f.width, f.height,
                                   star.RightAscension, star.Declination, x, y);
}

// The operator clicks the star on camera 1's page.
inline void ClickSimulatedStar(TFRM_Alv& alv, SimulatedObservatory& observatory, int64_t nowMs,
                               const StarRecord& star) {
  double x = 0, y = 0;
  SimulatedStarAt(observatory, nowMs, star, x, y);
  alv.Image1.OnMouseUp(MouseButton::Left, kLeft, static_cast<int>(std::lround(x)),
                       static_cast<int>(std::lround(y)));
}

}  // namespace orniva
