#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace orniva {

// A planet in the simulated field: a disc with light and dark belts, an
// oval spot and limb darkening, blurred each frame by that frame's seeing.
// It sits at a fixed place of the frame (planetary imaging keeps the planet
// centred), moved with the field by the seeing's jitter.
struct SimPlanet {
  bool visible = false;
  // Disc centre from the frame centre, and radius, in pixels.
  double offsetX = 0, offsetY = 0;
  double radius = 60;
  // Electrons per second per pixel at the centre of the disc.
  double brightness = 4000;
  // Belts across the disc, their depth (0 none, 1 black) and their tilt.
  int belts = 7;
  double beltDepth = 0.35;
  double tiltRadians = 0.25;
  // Limb darkening: the surface brightness at cos(angle) mu is
  // 1 - limbDarkening (1 - mu).
  double limbDarkening = 0.6;
  // The seeing's FWHM in arcseconds for the frame taken at a time (ms of the
  // event loop); unset: the sky's own seeing.
  std::function<double(int64_t timeMs)> seeingAt;
};

// Adds the planet's light to a width × height frame of electrons: centre at
// (centreX, centreY), blurred by a Gaussian of sigma pixels (0: sharp), for
// an exposure of `seconds`.
void AddPlanet(std::vector<float>& light, int width, int height, const SimPlanet& planet,
               double centreX, double centreY, double sigma, double seconds);

// The planet's surface brightness (0..1 of brightness) at a point of the
// disc given in radii from its centre; 0 outside the disc.
double PlanetSurface(const SimPlanet& planet, double u, double v);

}  // namespace orniva
