#include "sim/mount_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sky/sky_angles.h"

namespace orniva {

namespace {

constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
// 2000-01-01 12:00 UTC in milliseconds since 1970.
constexpr int64_t kJ2000Ms = 946728000000LL;

double WrapTurn(double arcsec) {
  double a = std::fmod(arcsec, kArcsecFullTurn);
  return a < 0 ? a + kArcsecFullTurn : a;
}

struct Vec {
  double n, e, u;  // north, east and up components on the horizon
};
double Dot(const Vec& a, const Vec& b) {
  return a.n * b.n + a.e * b.e + a.u * b.u;
}
Vec Along(const Vec& a, double ka, const Vec& b, double kb, const Vec& c, double kc) {
  return {a.n * ka + b.n * kb + c.n * kc, a.e * ka + b.e * kb + c.e * kc,
          a.u * ka + b.u * kb + c.u * kc};
}

// The axes of an equatorial frame on the horizon: the pole, the equator on
// the meridian below it (hour angle 0) and the equator's east point.
struct Frame {
  Vec pole, meridian, east;
  // A frame whose pole stands at altitude alt and azimuth az (radians, east
  // of north).
  static Frame At(double alt, double az) {
    const double ca = std::cos(alt), sa = std::sin(alt), cz = std::cos(az), sz = std::sin(az);
    return {{ca * cz, ca * sz, sa}, {-sa * cz, -sa * sz, ca}, {-sz, cz, 0}};
  }
  // The direction of an hour angle (positive westwards) and declination.
  Vec Direction(double h, double d) const {
    return Along(meridian, std::cos(d) * std::cos(h), east, -std::cos(d) * std::sin(h), pole,
                 std::sin(d));
  }
  // Hour angle and declination of a direction.
  void Angles(const Vec& w, double& h, double& d) const {
    d = std::asin(std::clamp(Dot(w, pole), -1.0, 1.0));
    h = std::atan2(-Dot(w, east), Dot(w, meridian));
  }
};

void Frames(const PolarAxis& axis, Frame& sky, Frame& mount) {
  const double lat = axis.latitude * kRadianPerArcsec;
  sky = Frame::At(lat, 0);
  mount =
      Frame::At(lat + axis.altitudeError * kRadianPerArcsec, axis.azimuthError * kRadianPerArcsec);
}

AxisPosition Convert(const Frame& from, const Frame& to, double hourAngle, double dec) {
  const Vec w = from.Direction(hourAngle * kRadianPerArcsec, dec * kRadianPerArcsec);
  double h, d;
  to.Angles(w, h, d);
  return {h * kArcsecPerRadian, d * kArcsecPerRadian, 0};
}

}  // namespace

AxisPosition MountToSky(const PolarAxis& axis, double hourAngle, double dec) {
  Frame sky, mount;
  Frames(axis, sky, mount);
  AxisPosition p = Convert(mount, sky, hourAngle, dec);
  // The frame's up direction points at the mount's pole: its angle from
  // the true north, seen from the optical axis.
  const Vec w = sky.Direction(p.hourAngle * kRadianPerArcsec, p.dec * kRadianPerArcsec);
  const double h = p.hourAngle * kRadianPerArcsec;
  const Vec east = Along(sky.meridian, std::sin(h), sky.east, std::cos(h), sky.pole, 0);
  const Vec north = Along(sky.pole, 1, w, -Dot(sky.pole, w), w, 0);
  const Vec up = Along(mount.pole, 1, w, -Dot(mount.pole, w), w, 0);
  // (north has the length cos δ; east is a unit vector.)
  p.rotation =
      std::atan2(Dot(up, east) * std::sqrt(Dot(north, north)), Dot(up, north)) * kArcsecPerRadian;
  return p;
}

AxisPosition SkyToMount(const PolarAxis& axis, double hourAngle, double dec) {
  Frame sky, mount;
  Frames(axis, sky, mount);
  return Convert(sky, mount, hourAngle, dec);
}

double MountModel::Axis::At(int64_t t) const {
  const int64_t until = std::min(t, end);
  return base + velocity * static_cast<double>(until - start) / 1000.0;
}

void MountModel::Axis::Settle(int64_t t) {
  base = At(t);
  start = t;
  if (t >= end) {
    velocity = 0;
    end = kForever;
  }
}

void MountModel::Axis::Move(double v, int64_t t, int64_t until) {
  base = At(t);
  start = t;
  velocity = v;
  end = until;
}

MountModel::MountModel(const MountParameters& parameters, double ra, double dec, int64_t nowMs,
                       int64_t wallClockMs)
    : parameters_(parameters), originMs_(nowMs), wallAtOrigin_(wallClockMs) {
  ra_.base = ra;
  ra_.start = raSky_.start = dec_.start = nowMs;
  // The declination gears start engaged northwards: the first move north
  // takes the tube at once, the first move south winds up the slack first.
  dec_.base = dec + parameters_.decBacklash;
  decOut_ = decOrigin_ = dec;
  // A misaligned mount is set up pointing at (ra, dec) and reading those
  // coordinates: its own axes stand where they must for that.
  if (!CurrentAxis().Aligned()) AimAt(ra, dec, nowMs);
}

void MountModel::SetParameters(const MountParameters& parameters, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  const double slackBefore = parameters_.decBacklash;
  const SimPointing before = Pointing(nowMs);
  const bool axisMoved = parameters.polarAltitudeError != parameters_.polarAltitudeError ||
                         parameters.polarAzimuthError != parameters_.polarAzimuthError ||
                         parameters.latitude != parameters_.latitude;
  parameters_ = parameters;
  // Keep the tube where it is and the gears engaged on the same side.
  if (dec_.At(nowMs) - decOut_ >= slackBefore) dec_.base = decOut_ + parameters.decBacklash;
  // A polar axis set anew (the screws turned, the star brought back to the
  // centre): the mount's own coordinates change, the sky position and the
  // coordinates its encoders report do not.
  if (axisMoved) AimAt(before.ra, before.dec, nowMs);
}

MountParameters MountModel::Parameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}

void MountModel::SetRate(int index) {
  std::lock_guard lock(mutex_);
  rate_ = std::clamp(index, 0, 3);
}

int MountModel::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

bool MountModel::Tracking() const {
  std::lock_guard lock(mutex_);
  return tracking_;
}

bool MountModel::Slewing(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  return nowMs < gotoEndMs_;
}

double MountModel::DecOutput(int64_t t) const {
  const double gear = dec_.At(t);
  return std::clamp(decOut_, gear - parameters_.decBacklash, gear);
}

double MountModel::HourAngle(double ra, int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  const double days =
      static_cast<double>(wallAtOrigin_ + (nowMs - originMs_) - kJ2000Ms) / 86400000.0;
  const double gmstDegrees = 280.46061837 + 360.98564736629 * days;
  return WrapTurn(gmstDegrees * 3600 + parameters_.longitude - ra);
}

void MountModel::Settle(int64_t t) {
  decOut_ = DecOutput(t);
  ra_.Settle(t);
  raSky_.Settle(t);
  dec_.Settle(t);
}

void MountModel::MoveAxis(MountDirection direction, double rate, int64_t t, int64_t until) {
  Settle(t);
  const bool decAxis = direction == MountDirection::North || direction == MountDirection::South;
  const double speed = rate * kSiderealRate * (decAxis ? parameters_.decRateFactor : 1);
  switch (direction) {
    case MountDirection::North:
      dec_.Move(speed, t, until);
      break;
    case MountDirection::South:
      dec_.Move(-speed, t, until);
      break;
    case MountDirection::East:
      ra_.Move(speed, t, until);
      break;
    case MountDirection::West:
      ra_.Move(-speed, t, until);
      break;
  }
  if (direction == MountDirection::North || direction == MountDirection::South)
    decMoving_ = direction;
  else
    raMoving_ = direction;
}

void MountModel::StartMove(MountDirection direction, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  gotoEndMs_ = std::numeric_limits<int64_t>::min();
  MoveAxis(direction, parameters_.rates[rate_], nowMs, kForever);
}

void MountModel::StartMove(MountDirection direction, double rate, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  gotoEndMs_ = std::numeric_limits<int64_t>::min();
  MoveAxis(direction, rate, nowMs, kForever);
}

void MountModel::Pulse(MountDirection direction, int64_t durationMs, double rate, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  MoveAxis(direction, rate, nowMs, nowMs + std::max<int64_t>(0, durationMs));
}

void MountModel::StopMove(MountDirection direction, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  const bool dec = direction == MountDirection::North || direction == MountDirection::South;
  if (dec && decMoving_ == direction) dec_.Move(0, nowMs);
  if (!dec && raMoving_ == direction) ra_.Move(0, nowMs);
}

void MountModel::StopAll(int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  ra_.Move(0, nowMs);
  dec_.Move(0, nowMs);
  gotoEndMs_ = std::numeric_limits<int64_t>::min();
}

void MountModel::SetTracking(bool on, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  tracking_ = on;
  raSky_.Move(on ? 0 : kSiderealRate, nowMs);
}

void MountModel::Goto(double ra, double dec, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  const double speed = parameters_.rates[3] * kSiderealRate;
  // Right ascension the short way round; declination to the gear position
  // that leaves the tube at the target after the slack.
  double dRa = std::remainder(ra - ReportedRa(nowMs), kArcsecFullTurn);
  double dDec = dec - ReportedDec(nowMs);
  const int64_t raMs = static_cast<int64_t>(std::ceil(std::abs(dRa) / speed * 1000));
  const int64_t decMs = static_cast<int64_t>(std::ceil(std::abs(dDec) / speed * 1000));
  ra_.Move(raMs ? dRa / (raMs / 1000.0) : 0, nowMs, nowMs + raMs);
  dec_.Move(decMs ? dDec / (decMs / 1000.0) : 0, nowMs, nowMs + decMs);
  if (dDec != 0) decMoving_ = dDec > 0 ? MountDirection::North : MountDirection::South;
  gotoEndMs_ = nowMs + std::max(raMs, decMs);
}

void MountModel::Sync(double ra, double dec, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Settle(nowMs);
  syncRa_ = std::remainder(ra - ra_.At(nowMs), kArcsecFullTurn);
  syncDec_ = dec - dec_.At(nowMs);
}

double MountModel::ReportedRa(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  return WrapTurn(ra_.At(nowMs) + syncRa_);
}

double MountModel::ReportedDec(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  return dec_.At(nowMs) + syncDec_;
}

double MountModel::PeriodicError(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  const double phase = 2 * std::numbers::pi * static_cast<double>(nowMs - originMs_) / 1000.0 /
                       parameters_.periodicPeriod;
  return parameters_.periodicAmplitude * std::sin(phase) +
         parameters_.harmonicAmplitude * std::sin(2 * phase + parameters_.harmonicPhase);
}

PolarAxis MountModel::CurrentAxis() const {
  return {parameters_.polarAltitudeError, parameters_.polarAzimuthError, parameters_.latitude};
}

SimPointing MountModel::MountPointing(int64_t t) const {
  SimPointing p;
  const double travel = DecOutput(t) - decOrigin_;
  const double skew = parameters_.decAxisSkew * kRadianPerDegree;
  p.dec = decOrigin_ + travel * std::cos(skew);
  const double lean =
      skew != 0 ? travel * std::sin(skew) / std::max(1e-6, std::cos(p.dec * kRadianPerArcsec)) : 0;
  p.ra = WrapTurn(ra_.At(t) + raSky_.At(t) + lean + (tracking_ ? PeriodicError(t) : 0));
  return p;
}

SimPointing MountModel::ToSky(double ra, double dec, int64_t t) const {
  const PolarAxis axis = CurrentAxis();
  if (axis.Aligned()) return {ra, dec, 0};
  // The mount turns its own hour angle about its own pole.
  const double lst = HourAngle(0, t);
  const AxisPosition sky = MountToSky(axis, lst - ra, dec);
  return {WrapTurn(lst - sky.hourAngle), sky.dec, sky.rotation};
}

void MountModel::ShiftAxes(double dRa, double dDec) {
  ra_.base += dRa;
  syncRa_ -= dRa;
  dec_.base += dDec;
  decOut_ += dDec;
  decOrigin_ += dDec;
  syncDec_ -= dDec;
}

void MountModel::AimAt(double ra, double dec, int64_t t) {
  const SimPointing own = MountPointing(t);
  const double lst = HourAngle(0, t);
  const AxisPosition m = SkyToMount(CurrentAxis(), lst - ra, dec);
  ShiftAxes(std::remainder(lst - m.hourAngle - own.ra, kArcsecFullTurn), m.dec - own.dec);
}

SimPointing MountModel::Pointing(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  const SimPointing own = MountPointing(nowMs);
  return ToSky(own.ra, own.dec, nowMs);
}

}  // namespace orniva
