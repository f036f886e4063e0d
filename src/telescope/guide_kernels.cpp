/*
 * Holds the guiding arithmetic, which keeps no window or mount state. It covers the angle helpers,
 * the choice of each axis's action for one error and the parsing of the offset file. It also keeps
 * the lock point inside the frame and holds a time-windowed history whose RMS the autoguider
 * shows.
 */
#include "telescope/guide_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "core/rounding.h"
#include "telescope/mount_kernels.h"

namespace orniva {

namespace {
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
}

double DisplacementAngle(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  if (dx == 0) return dy > 0 ? 90 : 270;
  const double a = std::atan(dy / dx) * kDegPerRad;
  // atan gives -90..90; adding 180 for negative dx, or 360 for negative dy, gives [0, 360).
  // Example: (-1, 1) gives -45 + 180 = 135, and (1, -1) gives 315.
  if (dx < 0) return a + 180;
  if (dy < 0) return a + 360;
  return a;
}

double NormalizeDegrees(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  // A tiny negative remainder plus 360 can round to 360 itself, which is folded to 0.
  return a >= 360 ? 0 : a;
}

GuideDecision DecideGuideCorrection(int dx, int dy, const GuideSettings& s, int& axisTurn) {
  GuideDecision d;
  const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  d.theta = NormalizeDegrees(DisplacementAngle(dx, dy) - s.orientation + 360);
  const double t = d.theta / kDegPerRad;
  // Components are truncated, so one under a pixel is 0. Example: dx 7, dy 0 at orientation 0
  // gives theta 0, cx 7, cy 0. RA then starts West for 7 times the scale, and Dec is left alone.
  d.cx = static_cast<int>(Trunc(std::fabs(std::cos(t)) * distance));
  d.cy = static_cast<int>(Trunc(std::fabs(std::sin(t)) * distance));
  const double aRa = d.cx * s.scale, aDec = d.cy * s.scale;
  bool doRa = true, doDec = true;
  if (s.separateAxes) {
    // Only the axis whose turn it is acts; the other keeps kNone.
    axisTurn = axisTurn == 1 ? 2 : 1;
    d.stopAllFirst = true;
    doRa = axisTurn == 1;
    doDec = axisTurn == 2;
  }
  auto act = [](bool start, int direction, double arcsec) {
    return start ? AxisAction{AxisAction::kStart, direction, arcsec}
                 : AxisAction{AxisAction::kStop, direction, 0};
  };
  if (doRa) {
    // The star west of the lock point (along +x at orientation 0): the
    // mount goes West to bring it back.
    if ((d.theta > 270 && d.theta < 360) || d.theta <= 90)
      d.ra = act(d.cx > s.deadBand && s.west, kWest, aRa);
    else
      d.ra = act(d.cx > s.deadBand && s.east, kEast, aRa);
  }
  if (doDec) {
    // The star south of the lock point (below it at orientation 0): South.
    // An error straight along the RA axis (theta 0) leaves Dec alone.
    if (d.theta > 0 && d.theta <= 180)
      d.dec = act(d.cy > s.deadBand && s.south, kSouth, aDec);
    else if (d.theta > 180)
      d.dec = act(d.cy > s.deadBand && s.north, kNorth, aDec);
  }
  return d;
}

std::vector<IntPoint> ParseOffsetFile(const std::string& text) {
  std::vector<IntPoint> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && out.size() < kMaxOffsets) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line holding // anywhere is skipped whole, even after a valid pair.
    if (line.find("//") != std::string::npos) continue;
    const size_t comma = line.find(',');
    if (comma == std::string::npos || comma + 1 >= line.size()) continue;
    auto number = [](const std::string& s) {
      char* end = nullptr;
      const long v = std::strtol(s.c_str(), &end, 10);
      while (end && (*end == ' ' || *end == '\t')) ++end;
      // Trailing spaces and tabs are allowed; any other text, or no digits, reads as 0. Example: "
      // 12 , -3x" gives (12, 0).
      return end && *end == '\0' && end != s.c_str() ? static_cast<int>(v) : 0;
    };
    auto trim = [](std::string s) {
      const size_t a = s.find_first_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a);
    };
    out.push_back({number(trim(line.substr(0, comma))), number(trim(line.substr(comma + 1)))});
  }
  return out;
}

IntPoint ShiftedLockPoint(IntPoint centre, IntPoint offset, int width, int height, int halfZone) {
  auto clamp = [halfZone](int v, int size) {
    const int low = halfZone + 1, high = size - (halfZone + 1);
    // A frame too small for the zone puts the point at the frame centre. Example: width 640 and
    // half 16 keep x within 17..623.
    return high < low ? size / 2 : std::clamp(v, low, high);
  };
  return {clamp(centre.x + offset.x, width), clamp(centre.y + offset.y, height)};
}

void GuideHistory::Add(int64_t ms, double ra, double dec) {
  samples_.push_back({ms, ra, dec});
  while (!samples_.empty() && samples_.front().ms < ms - windowMs_) samples_.pop_front();
}

namespace {
template <typename F>
double Rms(const std::deque<GuideHistory::Sample>& samples, F axis) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (const auto& s : samples) sum += axis(s) * axis(s);
  // This is the RMS about zero, not about the mean; an empty history gives 0.
  return std::sqrt(sum / static_cast<double>(samples.size()));
}
}  // namespace

double GuideHistory::RmsRa() const {
  return Rms(samples_, [](const Sample& s) { return s.ra; });
}

double GuideHistory::RmsDec() const {
  return Rms(samples_, [](const Sample& s) { return s.dec; });
}

}  // namespace orniva
