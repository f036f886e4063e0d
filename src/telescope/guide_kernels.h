#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "telescope/tracking_types.h"

namespace orniva {

// Direction of a displacement (dx, dy) in image coordinates (y grows
// downward), in degrees 0 <= a < 360: 0 along +x, 90 along +y; 0 for no
// displacement.
double DisplacementAngle(double dx, double dy);
// An angle reduced into [0, 360).
double NormalizeDegrees(double degrees);

// What a guiding correction reads from the preferences and the tool windows.
struct GuideSettings {
  double orientation = 0;  // camera orientation, degrees ("TNI_Orient")
  double scale = 1;        // arcseconds per pixel of the guide camera
  int deadBand = 2;        // pixels, per axis
  bool west = true, east = true, north = true, south = true;  // allowed directions
  bool separateAxes = false;  // one axis per correction, alternating
};

// One axis's part of a correction: nothing, a stop of a direction, or a
// timed start of a direction by an angle in arcseconds.
struct AxisAction {
  enum Kind { kNone, kStart, kStop };
  Kind kind = kNone;
  int direction = 0;  // 1 East, 2 West, 3 North, 4 South
  double arcsec = 0;
  friend bool operator==(const AxisAction&, const AxisAction&) = default;
};

// The decision for one measured error: the error angle in the mount's axes,
// the axis components in whole pixels, and what each axis does. With
// separate axes every direction is stopped first and one axis acts.
struct GuideDecision {
  double theta = 0;
  int cx = 0, cy = 0;
  bool stopAllFirst = false;
  AxisAction ra, dec;
};

// Turns the error (dx, dy) of the star against the lock point (whole
// pixels, star minus lock point) into at most one action per axis. axisTurn
// (1 RA, 2 Dec) alternates before each decision when the axes are separate.
GuideDecision DecideGuideCorrection(int dx, int dy, const GuideSettings& s, int& axisTurn);

// The offset file of the lock-point shift: one "dx,dy" pair per line; lines
// holding "//", lines without a comma or ending with it are skipped; a
// number that does not read counts as 0. At most kMaxOffsets pairs.
constexpr size_t kMaxOffsets = 1024;
std::vector<IntPoint> ParseOffsetFile(const std::string& text);

// A lock point moved by an offset, kept so that the detection zone (half
// size halfZone) stays inside a width x height frame.
IntPoint ShiftedLockPoint(IntPoint centre, IntPoint offset, int width, int height, int halfZone);

// The guiding error of recent corrections, in arcseconds along the mount's
// axes, kept for windowMs, with the root-mean-square of each axis.
class GuideHistory {
 public:
  struct Sample {
    int64_t ms;
    double ra, dec;
  };
  explicit GuideHistory(int64_t windowMs = 300000) : windowMs_(windowMs) {}
  void Add(int64_t ms, double ra, double dec);
  void Clear() { samples_.clear(); }
  const std::deque<Sample>& Samples() const { return samples_; }
  double RmsRa() const;
  double RmsDec() const;
  int64_t WindowMs() const { return windowMs_; }

 private:
  int64_t windowMs_;
  std::deque<Sample> samples_;
};

}  // namespace orniva
