#pragma once

#include <string>

#include "core/direction_words.h"

namespace orniva {

// Numbers of the guided operations: the measures drawn from a star's
// drift across the frame.

// Radians the sky turns per second.
inline constexpr double kEarthRotation = 7.29209081940111e-5;

// Declination (arcseconds, 0..324000) of a star drifting at speed
// arcseconds per second with the mount's drive stopped; a still star is at
// the pole.
double DeclinationFromSpeed(double arcsecPerSecond);

// Pixel size in micrometres of a camera behind focalMm on which a star at
// the equator drifted distance pixels in seconds with the drive stopped;
// the one-arcsecond angle when nothing was measured (distance 0 or under
// 2 s).
double PixelSizeFromDrift(double distance, double seconds, double focalMm);

// Image scale in radians per pixel along one axis: the pixel size at the
// reference frame size, scaled to the frame in use.
double AxisScale(double pixelMicrons, double referencePixels, double framePixels, double focalMm);

// Bigourdan's drift measurement: a star tracked for seconds drifted along
// the mount's axes by trailX, trailY radians, at axis angle theta (its
// direction less the camera orientation: 0 west, 90 south).
struct BigourdanInput {
  double trailX = 0, trailY = 0;  // radians
  double sinTheta = 0, cosTheta = 1;
  double seconds = 1;
  // True for a star low in the east or west (the altitude shows), false
  // for a star near the meridian in the south (the azimuth).
  bool altitude = false;
  double latitudeDegrees = 45;
  double radiusMm = 80, pitchMm = 1;
};
struct BigourdanResult {
  double northSouth = 0, eastWest = 0;  // drift components, radians
  // The polar error seen on the sky, and the angle the adjusted axis must
  // turn: the same for the altitude, over the cosine of the pole's
  // altitude for the azimuth (radians).
  double polarError = 0, axisAngle = 0;
  double displacementMm = 0, turns = 0;
  double speedError = 0;  // arcseconds per second of the east-west drift
};
BigourdanResult Bigourdan(const BigourdanInput& in);

// The word of the direction to turn the polar axis after a Bigourdan
// measurement: with the star in the south "Est" or "Ouest" (azimuth), with
// the star in the east or west "le bas" or "le haut" (altitude); theta is
// the axis angle of the star's drift in degrees (0 west, 90 south),
// inverted the preferences' inversion of that adjuster. A star in the
// south drifting north has the polar axis west of the pole; a star in the
// east drifting north, or one in the west drifting south, has it too high.
std::string BigourdanWord(double thetaDegrees, bool south, bool east, bool invertAz, bool invertAlt,
                          const DirectionWords& words = DirectionWords{});

// One point of the periodic error: the signed east-west error (arcseconds)
// of a drift of trailX, trailY radians at axis angle theta.
double PeriodicErrorArcsec(double trailX, double trailY, double cosTheta);

// A file name not yet taken: name itself when free, else the name with
// "_1", "_2", … before its extension.
std::string FreeFileName(const std::string& name);

}  // namespace orniva
