/*
 * Turns a star's measured drift across the frame into the figures used to align a mount: a
 * declination from a drift speed, a pixel size from a timed drift, a per-axis image scale, and
 * Bigourdan's polar error with the adjuster travel it calls for. It also gives the word for which
 * way to turn, one periodic-error point, and a file name that is not yet taken. Every function is
 * free and keeps no state. Angles are in radians unless arcseconds or degrees are named.
 */
#include "telescope/guided_kernels.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace orniva {
namespace {

constexpr double kSidereal = 15.041017;
// 648000 is 180 × 3600, so this is about 206264.8 arcseconds per radian.
constexpr double kArcsecPerRad = 648000.0 / std::numbers::pi;

}  // namespace

double DeclinationFromSpeed(double arcsecPerSecond) {
  // The speed ratio is capped at 1, so a speed at or above kSidereal gives acos(1) = 0, the
  // equator. A speed of 0 gives acos(0), which is 324000 arcseconds (the pole).
  return std::acos(std::min(1.0, std::abs(arcsecPerSecond) / kSidereal)) * kArcsecPerRad;
}

double PixelSizeFromDrift(double distance, double seconds, double focalMm) {
  // Worked example: 150 px in 10 s gives 15.041017 × 10 / 150 / 206264.8 ≈ 4.861e-6 rad. Behind a
  // 1000 mm focal length that is tan(α) × 1000 × 1000 ≈ 4.861 µm.
  const double alpha = distance > 0 && seconds >= 2 ? kSidereal * seconds / distance / kArcsecPerRad
                                                    : 4.84813681109536e-6;
  return std::tan(alpha) * focalMm * 1000;
}

double AxisScale(double pixelMicrons, double referencePixels, double framePixels, double focalMm) {
  // Example: a 9 µm pixel with a reference of 768 and a frame of 384 acts as 18 µm, and 1000 mm
  // gives atan(0.018 / 1000) ≈ 1.8e-5 rad. A focal length of zero or less gives 0.
  const double p = framePixels > 0 ? pixelMicrons / framePixels * referencePixels : pixelMicrons;
  return focalMm > 0 ? std::atan(p * 0.001 / focalMm) : 0;
}

BigourdanResult Bigourdan(const BigourdanInput& in) {
  BigourdanResult r;
  const double length = std::hypot(in.trailX, in.trailY);
  r.northSouth = std::abs(in.sinTheta) * length;
  r.eastWest = in.cosTheta * length;
  // The 1 ms floor keeps sin² h, used as the divisor below, away from zero.
  const double seconds = std::max(in.seconds, 1e-3);
  const double h = seconds * kEarthRotation;
  // The star's declination drift over an hour angle h seen from a pole off
  // by P: cos N = cos² h + sin² h cos P. The drift is an angle on the sky
  // whatever the star's declination.
  const double s2 = std::sin(h) * std::sin(h);
  // The clamp keeps rounding noise from pushing acos outside [-1, 1].
  const double c = std::clamp((std::cos(r.northSouth) - std::cos(h) * std::cos(h)) / s2, -1.0, 1.0);
  r.polarError = std::acos(c);
  const double cosLat = std::cos(in.latitudeDegrees * std::numbers::pi / 180);
  // For the azimuth the angle is divided by |cos latitude|, floored at 1e-6. At 45° latitude the
  // axis must turn about 1.414 times the sky error.
  r.axisAngle = in.altitude ? r.polarError : r.polarError / std::max(1e-6, std::abs(cosLat));
  r.displacementMm = r.axisAngle * in.radiusMm;
  r.turns = r.displacementMm / std::max(1e-6, in.pitchMm);
  r.speedError = r.eastWest * kArcsecPerRad / seconds;
  return r;
}

std::string BigourdanWord(double thetaDegrees, bool south, bool east, bool invertAz, bool invertAlt,
                          const DirectionWords& words) {
  const bool north = thetaDegrees >= 180;  // 270: the star moves north
  if (south) return north != invertAz ? words.east : words.west;
  return (north ^ invertAlt ^ !east) ? words.down : words.up;
}

double PeriodicErrorArcsec(double trailX, double trailY, double cosTheta) {
  return -cosTheta * std::hypot(trailX, trailY) * 206264.80624709636;
}

std::string FreeFileName(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(name, ec)) return name;
  const fs::path path(name);
  const std::string stem = (path.parent_path() / path.stem()).string();
  const std::string ext = path.extension().string();
  // The loop has no upper bound: "dir/a.txt" tries "dir/a_1.txt", "dir/a_2.txt" and so on until
  // one is free. A check that fails with an error counts as free.
  for (int n = 1;; ++n) {
    const std::string candidate = stem + "_" + std::to_string(n) + ext;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

}  // namespace orniva
